#pragma once
// The drive joint's frame and goal, in the game's conventions. The joint
// frame J is the look rotation of forward = normalise(axis × secondaryAxis)
// with up = normalise(forward × axis): its x axis is the joint axis, its y
// axis the secondary axis made perpendicular. With S the start rotation and R
// the target rotation, the drive turns the body towards
//   S·J·R⁻¹·J⁻¹   (local rotation, joints configured in local space)
//   J·R⁻¹·J⁻¹·S   (world rotation, joints configured in world space).
#include "engine/math/rotation.h"

namespace kb {

/// False when the axis is zero or parallel to the secondary axis (no frame).
bool JointAxesValid(Vec3 axis, Vec3 secondaryAxis);
Quat JointFrameRotation(Vec3 axis, Vec3 secondaryAxis);
/// S·J·R⁻¹·J⁻¹
Quat LocalDriveGoal(Quat start, Quat frame, Quat target);
/// J·R⁻¹·J⁻¹·S
Quat WorldDriveGoal(Quat start, Quat frame, Quat target);

} // namespace kb
