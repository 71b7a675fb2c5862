#pragma once
// How far along a way (a line of points from the start to the finish) a
// moving point has come, as the furthest share of the way's length reached.
// The point is followed stretch by stretch: it is measured against the
// stretch it is on and the next one only, so a later stretch of a winding
// way that passes close by (the floor above, the way back) counts only once
// the stretches before it have been followed. Distances are taken in the
// x-y play plane.
#include "engine/math/rotation.h"

#include <cstddef>
#include <vector>

namespace kb {

class PathProgress {
public:
    /// Starts over on `way` (the start first, the finish last).
    void Reset(std::vector<Vec3> way);
    /// Follows the point to `at`; returns the furthest share (0..1) reached.
    float Advance(Vec3 at);
    float Share() const { return best_; }

private:
    /// Metres along the way to the point of stretch `i` nearest `at`, and
    /// that point's squared distance from `at`.
    float Along(size_t i, Vec2 at, float& distance2) const;

    std::vector<Vec2> way_;
    std::vector<float> along_;  ///< metres from the start to each point
    size_t stretch_ = 0;
    float best_ = 0.f;
};

} // namespace kb
