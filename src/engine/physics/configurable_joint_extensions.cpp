#include "engine/physics/configurable_joint_extensions.h"

#include "engine/core/log.h"
#include "engine/physics/joint_frame.h"
#include "engine/physics/physics_world.h"

namespace kb {

void ConfigurableJointExtensions::SetTargetRotationLocal(PhysicsWorld& world, JointId joint, Quat targetLocalRotation, Quat startLocalRotation) {
    if (world.GetJoint(joint).configuredInWorldSpace)
        Log::Error("SetTargetRotationLocal should not be used with joints that are configured in world space. For world space joints, use SetTargetRotation. [{}]",
                   world.Describe(joint));
    SetTargetRotationInternal(world, joint, targetLocalRotation, startLocalRotation, Space::Self);
}

void ConfigurableJointExtensions::SetTargetRotation(PhysicsWorld& world, JointId joint, Quat targetWorldRotation, Quat startWorldRotation) {
    if (!world.GetJoint(joint).configuredInWorldSpace)
        Log::Error("SetTargetRotation must be used with joints that are configured in world space. For local space joints, use SetTargetRotationLocal. [{}]",
                   world.Describe(joint));
    SetTargetRotationInternal(world, joint, targetWorldRotation, startWorldRotation, Space::World);
}

void ConfigurableJointExtensions::SetTargetRotationInternal(PhysicsWorld& world, JointId joint, Quat targetRotation, Quat startRotation, Space space) {
    const DriveJointDef& def = world.GetJoint(joint);
    // right = axis, forward = normalise(right × secondary), up = normalise(forward × right);
    // J is the look rotation along forward with that up.
    const Quat frame = JointFrameRotation(def.axis, def.secondaryAxis);
    const Quat delta = space == Space::World ? startRotation * Inverse(targetRotation) : Inverse(targetRotation) * startRotation;
    world.SetTargetRotation(joint, Inverse(frame) * delta * frame);
}

void ConfigurableJointExtensions::SetupAsCharacterJoint(PhysicsWorld& world, JointId joint) {
    for (int axis = 0; axis < 3; ++axis) world.SetLinearMotion(joint, axis, JointMotion::Locked);
    for (int axis = 0; axis < 3; ++axis) world.SetAngularMotion(joint, axis, JointMotion::Limited);
    world.SetBreakForce(joint, kPhysicsInfinity);
    world.SetBreakTorque(joint, kPhysicsInfinity);
    world.SetRotationDriveMode(joint, RotationDriveMode::Slerp);
    JointDrive slerp = world.GetJoint(joint).slerpDrive;
    slerp.maximumForce = kPhysicsInfinity;
    world.SetSlerpDrive(joint, slerp);
}

} // namespace kb
