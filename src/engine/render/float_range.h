#pragma once
// A value that is either a constant (min == max) or drawn uniformly from
// [min, max] each time it is sampled.
#include "engine/platform/random.h"

namespace kb {

struct FloatRange {
    float min = 0.f;
    float max = 0.f;

    FloatRange() = default;
    FloatRange(float constant) : min(constant), max(constant) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}

    float Sample(Random& random) const { return min == max ? min : random.Range(min, max); }
};

} // namespace kb
