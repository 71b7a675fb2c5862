#pragma once
// Analytic two-bone IK for a limb of three transforms: the upper bone (the
// shoulder joint), the lower bone (the elbow) and the end (the hand), each
// a descendant of the one before.
//
// 1. The elbow is bent (about the normal of the limb's current plane) until
//    the shoulder-to-hand distance is the distance to the goal, by the law of
//    cosines; a goal out of reach straightens the limb, a goal too close folds
//    it as far as the bone lengths allow.
// 2. The upper bone turns so the hand lies on the line to the goal: reached,
//    or fully extended towards it.
// 3. With a hint, the limb turns about that line so the elbow swings towards
//    the hint; without one it keeps the bend plane the pose already had.
// 4. The hand's world rotation is blended to the goal rotation.
// Weights blend each part: the goal position is taken part-way from the
// hand's current position, the hint turn and the hand rotation part-way. A
// weight of 0 leaves that part of the pose untouched.
#include "engine/core/transform.h"

namespace kb {

struct IKTarget {
    Vec3 position{0.f};       ///< world position for the end
    Quat rotation = Identity(); ///< world rotation for the end
    float positionWeight = 0.f; ///< 0 to 1
    float rotationWeight = 0.f; ///< 0 to 1
    Vec3 hint{0.f};           ///< world point the middle joint bends towards
    float hintWeight = 0.f;   ///< 0 to 1
};

class TwoBoneIK {
public:
    /// Poses the limb for `target`. False (pose untouched) when a bone has
    /// no length or the three transforms are not a chain.
    static bool Solve(Transform& upper, Transform& lower, Transform& end, const IKTarget& target);
};

} // namespace kb
