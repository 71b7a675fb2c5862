#include "program_heap.h"

#include "engine/util/block_heap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KICKBACK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KICKBACK_ASAN 1
#endif
#endif

namespace {

#ifdef KICKBACK_ASAN
constexpr bool kBlockHeap = false;
#else
constexpr bool kBlockHeap = true;
#endif

std::atomic<std::size_t> gBulletAllocations{0};

void* BulletAllocate(size_t size) {
    gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return kBlockHeap ? kb::BlockHeap::Program().Allocate(size) : std::malloc(size);
}
void BulletFree(void* p) {
    if (kBlockHeap) kb::BlockHeap::Program().Free(p);
    else std::free(p);
}

// Installed before main, so every Bullet object of the run is allocated and
// freed by the same pair (Bullet aligns its blocks itself on top of these).
const bool gBulletHooked = [] {
    btAlignedAllocSetCustom(&BulletAllocate, &BulletFree);
    return true;
}();

} // namespace

namespace kb {

bool ProgramUsesBlockHeap() { return kBlockHeap; }
std::size_t BulletAllocations() { return gBulletAllocations.load(std::memory_order_relaxed); }

} // namespace kb

#ifndef KICKBACK_ASAN
// The replaceable forms with the default alignment; over-aligned requests
// keep the library's own pair (aligned_alloc and free).
void* operator new(std::size_t size) {
    if (void* p = kb::BlockHeap::Program().Allocate(size)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return kb::BlockHeap::Program().Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return kb::BlockHeap::Program().Allocate(size); }
void operator delete(void* p) noexcept { kb::BlockHeap::Program().Free(p); }
void operator delete[](void* p) noexcept { kb::BlockHeap::Program().Free(p); }
void operator delete(void* p, std::size_t) noexcept { kb::BlockHeap::Program().Free(p); }
void operator delete[](void* p, std::size_t) noexcept { kb::BlockHeap::Program().Free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { kb::BlockHeap::Program().Free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { kb::BlockHeap::Program().Free(p); }
#endif
