/*
 * Defines the C allocation functions for this binary: each allocating one adds to a single shared
 * counter, then passes the request on to glibc. A request counts even if it fails, because the
 * count comes first. HeapAllocations reads that counter, while NewAllocations reads the block
 * heap's own statistics.
 */
#include "allocation_counter.h"

#include "engine/util/block_heap.h"

#include <atomic>
#include <cstdlib>
#include <cerrno>

// glibc's allocator under its own names: this binary's malloc family wraps it.
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* p, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* p);
}

namespace {

std::atomic<std::size_t> gAllocations{0};
// Relaxed order is enough: the counter guards no other data, and the atomic add alone keeps
// threads from losing counts.
void Count() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

} // namespace

extern "C" {

void* malloc(size_t size) {
    Count();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size) {
    Count();
    return __libc_calloc(count, size);
}

void* realloc(void* p, size_t size) {
    Count();
    return __libc_realloc(p, size);
}

void free(void* p) { __libc_free(p); }

void* memalign(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size) {
    Count();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
    Count();
    void* p = __libc_memalign(alignment, size);
    // Null for zero bytes is passed on as success; for a nonzero size the caller's pointer stays
    // untouched.
    if (!p && size) return ENOMEM;
    *out = p;
    return 0;
}

} // extern "C"

namespace kb {

std::size_t HeapAllocations() { return gAllocations.load(std::memory_order_relaxed); }
std::size_t NewAllocations() { return BlockHeap::Program().GetStats().allocations; }

} // namespace kb
