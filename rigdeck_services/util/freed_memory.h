#pragma once

#if defined(__GLIBC__)
#include <malloc.h>

#include <atomic>
#include <thread>
#endif

// Hands the memory freed so far back to the system. The allocator keeps freed pages for later
// allocations, and after a release of many small blocks (the rows and records of a large group)
// few of them lie at the top of a heap, where it would give them back by itself. The walk over
// the heaps that does it takes a quarter of a second after a release of a hundred thousand
// records, so it runs on a thread of its own and the caller goes on at once; asked again while
// it runs, it walks once more when done. For after large releases only.
inline void returnFreedMemory()
{
#if defined(__GLIBC__)
    static std::atomic<int> requests{0};
    if (requests.fetch_add(1) > 0)
        return;
    std::thread([] {
        int seen = requests.load();
        for (;;) {
            malloc_trim(0);
            // None came while it walked: the next request starts a walk of its own.
            if (requests.fetch_sub(seen) == seen)
                return;
            seen = requests.load();
        }
    }).detach();
#endif
}
