#pragma once
// Asks for an object's memory ahead of use, for loops over many scattered
// objects whose cost is waiting on memory rather than arithmetic.
#include <cstddef>
#include <cstdint>

namespace kb {

inline constexpr uintptr_t kCacheLine = 64;

/// Every cache line `object` spans. The compiler counts a prefetch as no
/// effect, so a function that only prefetches and is not inlined looks like
/// one that does nothing, and its calls are dropped: whatever wraps this
/// must be always inlined too.
template <class T> [[gnu::always_inline]] inline void Prefetch(const T& object) {
    const uintptr_t begin = reinterpret_cast<uintptr_t>(&object);
    for (uintptr_t line = begin & ~(kCacheLine - 1); line < begin + sizeof(T); line += kCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

} // namespace kb
