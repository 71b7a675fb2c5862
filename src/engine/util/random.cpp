#include "engine/util/random.h"

namespace kb {

int Random::Range(int a, int b) {
    if (b <= a) return a;
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a);
    // Rejection keeps the draw uniform for any span.
    uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t r;
    do { r = engine_(); } while (r >= limit);
    return static_cast<int>(a + static_cast<int64_t>(r % span));
}

float Random::Range(float a, float b) {
    // 2^24 + 1 equally spaced values including both ends.
    constexpr uint64_t kSteps = 1u << 24;
    uint64_t r = engine_() % (kSteps + 1);
    return a + (b - a) * (static_cast<float>(r) / static_cast<float>(kSteps));
}

} // namespace kb
