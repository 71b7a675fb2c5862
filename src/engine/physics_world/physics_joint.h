#pragma once
// A drive joint of the physics world, reached with PhysicsWorld::Joint(id)
// (null, with the error logged, for a stale or empty handle). Each setter
// wakes the joint's bodies; a bad value logs one error line and is ignored.
// The pointer lives as long as the joint; hold the handle, not the pointer.
#include "engine/physics_world/physics_defs.h"

#include <string>

namespace kb {

struct JointRecord;

class PhysicsJoint {
public:
    PhysicsJoint(const PhysicsJoint&) = delete;
    PhysicsJoint& operator=(const PhysicsJoint&) = delete;

    JointId Id() const;
    /// The joint's current settings.
    const DriveJointDef& Def() const;
    BodyId Body() const;
    bool IsBroken() const;
    /// "joint <index>:<generation>", with its userData, for log lines.
    std::string Describe() const;

    void SetTargetRotation(Quat target);
    void SetAngularXDrive(const JointDrive& drive);
    void SetAngularYZDrive(const JointDrive& drive);
    void SetSlerpDrive(const JointDrive& drive);
    void SetRotationDriveMode(RotationDriveMode mode);
    /// axis 0, 1, 2 = x, y, z.
    void SetLinearMotion(int axis, JointMotion motion);
    void SetAngularMotion(int axis, JointMotion motion);
    void SetLinearLimit(float metres);
    void SetAngularLimits(float lowX, float highX, float y, float z);
    void SetBreakForce(float force);
    void SetBreakTorque(float torque);
    void SetUserData(uint64_t userData);

protected:
    PhysicsJoint() = default;
    ~PhysicsJoint() = default;

private:
    JointRecord& Self();
    const JointRecord& Self() const;
};

} // namespace kb
