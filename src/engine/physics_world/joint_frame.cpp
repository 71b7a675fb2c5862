/*
 * Builds a joint's frame from two axes and composes drive goals in it; JointAxesValid should pass
 * before JointFrameRotation is used.
 */
#include "engine/physics_world/joint_frame.h"

#include "engine/math/math_util.h"

namespace kb {

bool JointAxesValid(Vec3 axis, Vec3 secondaryAxis) {
    Vec3 a = SafeNormalize(axis), b = SafeNormalize(secondaryAxis);
    // For unit vectors this is the squared sine of their angle, so axes within about 0.006 degrees
    // of parallel or opposite are rejected.
    return SqrMagnitude(a) > 0.f && SqrMagnitude(b) > 0.f && SqrMagnitude(glm::cross(a, b)) > 1e-8f;
}

Quat JointFrameRotation(Vec3 axis, Vec3 secondaryAxis) {
    Vec3 forward = SafeNormalize(glm::cross(axis, secondaryAxis));
    Vec3 up = SafeNormalize(glm::cross(forward, axis));
    return LookRotation(forward, up);
}

Quat LocalDriveGoal(Quat start, Quat frame, Quat target) {
    return Normalized(start * frame * Inverse(target) * Inverse(frame));
}

Quat WorldDriveGoal(Quat start, Quat frame, Quat target) {
    return Normalized(frame * Inverse(target) * Inverse(frame) * start);
}

} // namespace kb
