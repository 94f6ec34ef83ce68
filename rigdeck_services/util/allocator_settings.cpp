// The settings of the process's allocator, read by it before its first allocation.
//
// A large group's records, rows and texts are a hundred thousand small blocks that lose their
// owners together when the list closes. The allocator gives the pages they leave free back to
// the system from a background thread of its own, over about a second after they are freed
// and at once with MADV_DONTNEED (never lazily, which would leave them counted as resident):
// no walk over the heaps under a lock that the main thread's next allocation would wait for.
#ifdef RIGDECK_JEMALLOC
extern "C" {
// Read by the allocator by this name; referenced from the link options, so that every program
// carries it.
extern const char *malloc_conf;
const char *malloc_conf = "background_thread:true,dirty_decay_ms:1000,muzzy_decay_ms:0";
}
#endif
