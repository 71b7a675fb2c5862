#pragma once
// The drive joint component: ties the Body on its object to a connected
// Body (or to the world) and turns it towards a target rotation with
// implicit spring-damper drives (see DriveJointDef for every setting, the
// goal rule in joint_frame.h).
//
// - The joint is made when the component is active and enabled and its
//   bodies are in the world: its own object's Body and, when set, the
//   connected body (a connected body that is set but gone or out of the
//   world keeps the joint waiting). Start rotations and frames are taken
//   from the poses at that moment. It is removed when the component is
//   disabled, and waits again when either body leaves the world.
// - Drives, targets, motions, limits and break thresholds change the live
//   joint at once (the game changes springs and targets every frame);
//   anchors, axes, the space, the connected body and enableCollision make
//   the joint again from the current poses.
// - A joint that breaks stops acting for good: IsBroken() turns true, one
//   warning is logged and the break handler, if any, runs once.
#include "engine/core/behaviour.h"
#include "engine/physics_world/physics_defs.h"

#include <functional>
#include <string>

namespace kb {

class Body;
class PhysicsSystem;
struct JointBreak;

template <> const std::vector<EnumName>& EnumNamesOf<JointMotion>();
template <> const std::vector<EnumName>& EnumNamesOf<RotationDriveMode>();

class DriveJoint final : public Behaviour {
public:
    static constexpr const char* kTypeName = "DriveJoint";
    static void Declare(Declaration<DriveJoint>& d);

    void OnEnable() override;
    void OnDisable() override;

    // --- settings that remake the joint -----------------------------------------
    Body* ConnectedBody() const;
    void SetConnectedBody(Body* body);
    Vec3 Anchor() const { return anchor_; }
    void SetAnchor(Vec3 anchor);
    bool AutoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
    Vec3 ConnectedAnchor() const;
    void SetConnectedAnchor(Vec3 anchor);
    Vec3 Axis() const { return axis_; }
    void SetAxis(Vec3 axis);
    Vec3 SecondaryAxis() const { return secondaryAxis_; }
    void SetSecondaryAxis(Vec3 axis);
    bool ConfiguredInWorldSpace() const { return configuredInWorldSpace_; }
    void SetConfiguredInWorldSpace(bool worldSpace);
    bool EnableCollision() const { return enableCollision_; }
    void SetEnableCollision(bool enable);

    // --- settings that change the live joint ------------------------------------
    /// axis 0, 1, 2 = x, y, z.
    JointMotion LinearMotion(int axis) const;
    void SetLinearMotion(int axis, JointMotion motion);
    JointMotion AngularMotion(int axis) const;
    void SetAngularMotion(int axis, JointMotion motion);
    float LinearLimit() const { return linearLimit_; }
    void SetLinearLimit(float metres);
    float LowAngularXLimit() const { return lowAngularXLimit_; }
    float HighAngularXLimit() const { return highAngularXLimit_; }
    float AngularYLimit() const { return angularYLimit_; }
    float AngularZLimit() const { return angularZLimit_; }
    /// Degrees: the twist range and the swing limits either side.
    void SetAngularLimits(float lowX, float highX, float y, float z);
    const JointDrive& AngularXDrive() const { return angularXDrive_; }
    void SetAngularXDrive(const JointDrive& drive);
    const JointDrive& AngularYZDrive() const { return angularYZDrive_; }
    void SetAngularYZDrive(const JointDrive& drive);
    const JointDrive& SlerpDrive() const { return slerpDrive_; }
    void SetSlerpDrive(const JointDrive& drive);
    kb::RotationDriveMode RotationDriveMode() const { return rotationDriveMode_; }
    void SetRotationDriveMode(kb::RotationDriveMode mode);
    Quat TargetRotation() const { return targetRotation_; }
    void SetTargetRotation(Quat target);
    float BreakForce() const { return breakForce_; }
    void SetBreakForce(float force);
    float BreakTorque() const { return breakTorque_; }
    void SetBreakTorque(float torque);

    /// Whether the joint acts now.
    bool IsConnected() const { return bool(id_) && !broken_; }
    bool IsBroken() const { return broken_; }
    /// Runs once when the joint breaks, with the load that broke it (N, N·m).
    void SetBreakHandler(std::function<void(float force, float torque)> handler) { onBreak_ = std::move(handler); }
    /// The joint's handle in the physics world (none while it waits).
    JointId Id() const { return id_; }
    /// "<object name> (DriveJoint)", for log lines.
    std::string Describe() const;

private:
    friend class PhysicsSystem;

    /// Makes the joint when its bodies are in the world; true once it exists.
    bool TryConnect();
    void Disconnect();
    /// A setting of the first group changed: make the joint again.
    void Remake();
    template <class F> void Live(F&& change);
    void Broke(const JointBreak& event);
    DriveJointDef MakeDef() const;
    JointMotion& LinearMotionRef(int axis);
    JointMotion& AngularMotionRef(int axis);

    Ref<Body> connectedBody_;
    Vec3 anchor_ = DriveJointDef{}.anchor;
    bool autoConfigureConnectedAnchor_ = DriveJointDef{}.autoConfigureConnectedAnchor;
    Vec3 connectedAnchor_ = DriveJointDef{}.connectedAnchor;
    Vec3 axis_ = DriveJointDef{}.axis;
    Vec3 secondaryAxis_ = DriveJointDef{}.secondaryAxis;
    bool configuredInWorldSpace_ = DriveJointDef{}.configuredInWorldSpace;
    JointMotion xMotion_ = DriveJointDef{}.xMotion;
    JointMotion yMotion_ = DriveJointDef{}.yMotion;
    JointMotion zMotion_ = DriveJointDef{}.zMotion;
    JointMotion angularXMotion_ = DriveJointDef{}.angularXMotion;
    JointMotion angularYMotion_ = DriveJointDef{}.angularYMotion;
    JointMotion angularZMotion_ = DriveJointDef{}.angularZMotion;
    float linearLimit_ = DriveJointDef{}.linearLimit;
    float lowAngularXLimit_ = DriveJointDef{}.lowAngularXLimit;
    float highAngularXLimit_ = DriveJointDef{}.highAngularXLimit;
    float angularYLimit_ = DriveJointDef{}.angularYLimit;
    float angularZLimit_ = DriveJointDef{}.angularZLimit;
    JointDrive angularXDrive_ = DriveJointDef{}.angularXDrive;
    JointDrive angularYZDrive_ = DriveJointDef{}.angularYZDrive;
    JointDrive slerpDrive_ = DriveJointDef{}.slerpDrive;
    kb::RotationDriveMode rotationDriveMode_ = DriveJointDef{}.rotationDriveMode;
    Quat targetRotation_ = DriveJointDef{}.targetRotation;
    float breakForce_ = DriveJointDef{}.breakForce;
    float breakTorque_ = DriveJointDef{}.breakTorque;
    bool enableCollision_ = DriveJointDef{}.enableCollision;

    PhysicsSystem* system_ = nullptr;  ///< set while in the system's list
    JointId id_;
    bool broken_ = false;
    bool refused_ = false;             ///< the world refused these settings; wait for a change
    std::function<void(float, float)> onBreak_;
};

} // namespace kb
