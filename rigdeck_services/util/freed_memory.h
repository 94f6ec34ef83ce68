#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

// Hands the memory freed so far back to the system. The allocator keeps freed pages for later
// allocations, and after a release of many small blocks (the rows and records of a large group)
// few of them lie at the top of a heap, where it would give them back by itself. Costs a walk
// over the heaps: for after large releases only.
inline void returnFreedMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}
