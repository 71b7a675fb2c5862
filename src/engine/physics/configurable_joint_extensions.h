#pragma once
// Static helpers on drive joints: driving a joint towards a rotation given in
// local or world space, and preparing a joint as a character joint. Each
// works on a joint of the physics world or on a scene's DriveJoint component
// (whose settings are kept while the joint waits for its bodies).
#include "engine/math/rotation.h"
#include "engine/physics_world/physics_ids.h"

namespace kb {

class DriveJoint;
class PhysicsWorld;

class ConfigurableJointExtensions {
public:
    /// For joints configured in local space; `startLocalRotation` is the
    /// body's local rotation recorded when the joint was set up.
    static void SetTargetRotationLocal(PhysicsWorld& world, JointId joint, Quat targetLocalRotation, Quat startLocalRotation);
    static void SetTargetRotationLocal(DriveJoint& joint, Quat targetLocalRotation, Quat startLocalRotation);
    /// For joints configured in world space; `startWorldRotation` is the
    /// body's world rotation recorded when the joint was set up.
    static void SetTargetRotation(PhysicsWorld& world, JointId joint, Quat targetWorldRotation, Quat startWorldRotation);
    static void SetTargetRotation(DriveJoint& joint, Quat targetWorldRotation, Quat startWorldRotation);
    /// Locked linear axes, limited angular axes, unbreakable, slerp drive with an unlimited maximum force.
    static void SetupAsCharacterJoint(PhysicsWorld& world, JointId joint);
    static void SetupAsCharacterJoint(DriveJoint& joint);

private:
    enum class Space { World = 0, Self = 1 };
    template <class Joint> static void TargetLocal(Joint& joint, Quat targetLocalRotation, Quat startLocalRotation);
    template <class Joint> static void TargetWorld(Joint& joint, Quat targetWorldRotation, Quat startWorldRotation);
    template <class Joint> static void SetTargetRotationInternal(Joint& joint, Quat targetRotation, Quat startRotation, Space space);
    template <class Joint> static void CharacterJoint(Joint& joint);
};

} // namespace kb
