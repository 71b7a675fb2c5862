#pragma once
// A value that is either a constant (min == max) or drawn uniformly from
// [min, max] each time it is sampled.
#include "engine/core/declaration.h"
#include "engine/util/random.h"

namespace kb {

struct FloatRange {
    float min = 0.f;
    float max = 0.f;

    FloatRange() = default;
    FloatRange(float constant) : min(constant), max(constant) {}
    FloatRange(float lo, float hi) : min(lo), max(hi) {}

    float Sample(Random& random) const { return min == max ? min : random.Range(min, max); }

    /// Files write `{min: 1, max: 2}`.
    static void DeclareValue(ValueDeclaration<FloatRange>& d) { d.Member("min", &FloatRange::min).Member("max", &FloatRange::max); }
};

} // namespace kb
