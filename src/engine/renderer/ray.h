/*
 * A half-line; At measures true length while direction stays unit.
 */
#pragma once
#include "engine/math/rotation.h"

namespace kb {

struct Ray {
    Vec3 origin{0.f};
    Vec3 direction{0.f, 0.f, 1.f};   ///< unit length

    Vec3 At(float distance) const { return origin + direction * distance; }
};

} // namespace kb
