/*
 * Converts a wanted body rotation into the target rotation a joint expects, and applies the
 * character joint settings. Each operation has two entry points, one taking a world handle and one
 * a DriveJoint component, and both end in the same private template. A handle is looked up on
 * every call and wrapped in an adapter offering the component's method names; if the lookup finds
 * no joint, the call does nothing.
 */
#include "engine/physics/configurable_joint_extensions.h"

#include "engine/core/log.h"
#include "engine/physics/drive_joint.h"
#include "engine/physics_world/joint_frame.h"
#include "engine/physics_world/physics_world.h"

namespace kb {
namespace {

// A joint of the physics world behind the DriveJoint component's calls, so
// both kinds share one implementation.
class WorldJoint {
public:
    // Holds only a reference, so the adapter is made for a single call and must not outlive the
    // joint it wraps.
    explicit WorldJoint(PhysicsJoint& joint) : joint_(joint) {}

    Vec3 Axis() const { return Def().axis; }
    Vec3 SecondaryAxis() const { return Def().secondaryAxis; }
    bool ConfiguredInWorldSpace() const { return Def().configuredInWorldSpace; }
    const JointDrive& SlerpDrive() const { return Def().slerpDrive; }
    std::string Describe() const { return joint_.Describe(); }

    void SetTargetRotation(Quat target) { joint_.SetTargetRotation(target); }
    void SetLinearMotion(int axis, JointMotion motion) { joint_.SetLinearMotion(axis, motion); }
    void SetAngularMotion(int axis, JointMotion motion) { joint_.SetAngularMotion(axis, motion); }
    void SetBreakForce(float force) { joint_.SetBreakForce(force); }
    void SetBreakTorque(float torque) { joint_.SetBreakTorque(torque); }
    void SetRotationDriveMode(RotationDriveMode mode) { joint_.SetRotationDriveMode(mode); }
    void SetSlerpDrive(const JointDrive& drive) { joint_.SetSlerpDrive(drive); }

private:
    // Getters read the joint's current definition instead of a copy, so a change made through the
    // adapter is not hidden by stale values here.
    const DriveJointDef& Def() const { return joint_.Def(); }

    PhysicsJoint& joint_;
};

} // namespace

void ConfigurableJointExtensions::SetTargetRotationLocal(PhysicsWorld& world, JointId joint, Quat targetLocalRotation, Quat startLocalRotation) {
    if (PhysicsJoint* live = world.Joint(joint)) {
        WorldJoint j(*live);
        TargetLocal(j, targetLocalRotation, startLocalRotation);
    }
}

void ConfigurableJointExtensions::SetTargetRotationLocal(DriveJoint& joint, Quat targetLocalRotation, Quat startLocalRotation) {
    TargetLocal(joint, targetLocalRotation, startLocalRotation);
}

void ConfigurableJointExtensions::SetTargetRotation(PhysicsWorld& world, JointId joint, Quat targetWorldRotation, Quat startWorldRotation) {
    if (PhysicsJoint* live = world.Joint(joint)) {
        WorldJoint j(*live);
        TargetWorld(j, targetWorldRotation, startWorldRotation);
    }
}

void ConfigurableJointExtensions::SetTargetRotation(DriveJoint& joint, Quat targetWorldRotation, Quat startWorldRotation) {
    TargetWorld(joint, targetWorldRotation, startWorldRotation);
}

void ConfigurableJointExtensions::SetupAsCharacterJoint(PhysicsWorld& world, JointId joint) {
    if (PhysicsJoint* live = world.Joint(joint)) {
        WorldJoint j(*live);
        CharacterJoint(j);
    }
}

void ConfigurableJointExtensions::SetupAsCharacterJoint(DriveJoint& joint) { CharacterJoint(joint); }

template <class Joint> void ConfigurableJointExtensions::TargetLocal(Joint& joint, Quat targetLocalRotation, Quat startLocalRotation) {
    // A joint set up in the other space is only reported; the target is still computed by the
    // local rule and applied.
    if (joint.ConfiguredInWorldSpace())
        Log::Error("SetTargetRotationLocal should not be used with joints that are configured in world space. For world space joints, use SetTargetRotation. [{}]",
                   joint.Describe());
    SetTargetRotationInternal(joint, targetLocalRotation, startLocalRotation, Space::Self);
}

template <class Joint> void ConfigurableJointExtensions::TargetWorld(Joint& joint, Quat targetWorldRotation, Quat startWorldRotation) {
    if (!joint.ConfiguredInWorldSpace())
        Log::Error("SetTargetRotation must be used with joints that are configured in world space. For local space joints, use SetTargetRotationLocal. [{}]",
                   joint.Describe());
    SetTargetRotationInternal(joint, targetWorldRotation, startWorldRotation, Space::World);
}

// The result is relative to the start rotation: a target equal to the start gives identity,
// whatever the frame.
template <class Joint> void ConfigurableJointExtensions::SetTargetRotationInternal(Joint& joint, Quat targetRotation, Quat startRotation, Space space) {
    // right = axis, forward = normalise(right × secondary), up = normalise(forward × right);
    // J is the look rotation along forward with that up.
    const Quat frame = JointFrameRotation(joint.Axis(), joint.SecondaryAxis());
    // Both forms give the inverse of the turn from start to target, and differ in whose axes it is
    // measured on. If target = turn * start (world axes), the first yields Inverse(turn); if
    // target = start * turn (the body's own axes), the second does. From 90 to 120 degrees about
    // y, either gives -30 degrees about y.
    const Quat delta = space == Space::World ? startRotation * Inverse(targetRotation) : Inverse(targetRotation) * startRotation;
    // Re-expresses the turn in the joint's frame, where x is the joint axis. With the axis along
    // y, -30 degrees about y becomes -30 degrees about the frame's x.
    joint.SetTargetRotation(Inverse(frame) * delta * frame);
}

// Leaves the limit angles, the target rotation and the other drives as they are, so the caller
// sets those separately.
template <class Joint> void ConfigurableJointExtensions::CharacterJoint(Joint& joint) {
    for (int axis = 0; axis < 3; ++axis) joint.SetLinearMotion(axis, JointMotion::Locked);
    for (int axis = 0; axis < 3; ++axis) joint.SetAngularMotion(axis, JointMotion::Limited);
    joint.SetBreakForce(kPhysicsInfinity);
    joint.SetBreakTorque(kPhysicsInfinity);
    joint.SetRotationDriveMode(RotationDriveMode::Slerp);
    // Works on a copy so that only the maximum force changes; the rest of the slerp drive goes
    // back as it was.
    JointDrive slerp = joint.SlerpDrive();
    slerp.maximumForce = kPhysicsInfinity;
    joint.SetSlerpDrive(slerp);
}

} // namespace kb
