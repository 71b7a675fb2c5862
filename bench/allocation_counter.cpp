#include "allocation_counter.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <cerrno>
#include <new>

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
std::atomic<std::size_t> gBulletAllocations{0};
std::atomic<std::size_t> gNewAllocations{0};

void* CountedNew(std::size_t size) {
    gNewAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size ? size : 1);
}

void Count() { gAllocations.fetch_add(1, std::memory_order_relaxed); }

void* BulletAlloc(size_t size) {
    gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(size);
}
void BulletFree(void* p) { std::free(p); }

// Installed before main, so every Bullet object of the run is counted and
// freed by the same pair.
const bool gBulletHooked = [] {
    btAlignedAllocSetCustom(&BulletAlloc, &BulletFree);
    return true;
}();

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
    if (!p && size) return ENOMEM;
    *out = p;
    return 0;
}

} // extern "C"

// The plain forms; the default deletes free what malloc gave.
void* operator new(std::size_t size) {
    if (void* p = CountedNew(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return CountedNew(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return CountedNew(size); }

namespace kb {

std::size_t HeapAllocations() { return gAllocations.load(std::memory_order_relaxed); }
std::size_t BulletAllocations() { return gBulletAllocations.load(std::memory_order_relaxed); }
std::size_t NewAllocations() { return gNewAllocations.load(std::memory_order_relaxed); }

} // namespace kb
