/*
 * Keeps a component's joint settings in step with a joint in the physics world. OnEnable registers
 * with the scene's PhysicsSystem, and TryConnect makes the joint from the fields by way of MakeDef
 * once the bodies are ready. Setters store their value first; then Remake destroys and rebuilds
 * the joint, or Live changes it in place and copies the accepted values back. The fields system_,
 * id_, broken_ and refused_ together tell whether a joint exists, may be tried or must stay out.
 */
#include "engine/physics/drive_joint.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_system.h"
#include "engine/physics/physics_user_data.h"

#include <fmt/format.h>

#include <limits>

namespace kb {

void JointDrive::DeclareValue(ValueDeclaration<JointDrive>& d) {
    // A stiffer drive than this only adds round-off; the cap may be any size.
    d.Member("positionSpring", &JointDrive::positionSpring)
        .Range(0, 1e7)
        .Member("positionDamper", &JointDrive::positionDamper)
        .Range(0, 1e6)
        .Member("maximumForce", &JointDrive::maximumForce)
        .Range(0, std::numeric_limits<float>::max());
}

// The table is built once, on the first call, and returned by reference. Each entry pairs a name
// with the enum's integer value, so a new JointMotion value needs an entry here to have a name.
template <> const std::vector<EnumName>& EnumNamesOf<JointMotion>() {
    static const std::vector<EnumName> names = {
        {"Locked", int(JointMotion::Locked)}, {"Limited", int(JointMotion::Limited)}, {"Free", int(JointMotion::Free)}};
    return names;
}

template <> const std::vector<EnumName>& EnumNamesOf<RotationDriveMode>() {
    static const std::vector<EnumName> names = {{"XYAndZ", int(RotationDriveMode::XYAndZ)}, {"Slerp", int(RotationDriveMode::Slerp)}};
    return names;
}

// Each Range belongs to the Field just before it, so a Field that is moved must take its Range
// along.
void DriveJoint::Declare(Declaration<DriveJoint>& d) {
    d.Field("connectedBody", &DriveJoint::connectedBody_, "the body this one is tied to; none: the world")
        .Field("anchor", &DriveJoint::anchor_, "where the joint sits, in the body's local space")
        .Range(-1e4, 1e4)
        .Field("autoConfigureConnectedAnchor", &DriveJoint::autoConfigureConnectedAnchor_, "place connectedAnchor on the anchor when the joint is made")
        .Field("connectedAnchor", &DriveJoint::connectedAnchor_, "in the connected body's local space (world space for the world)")
        .Range(-1e4, 1e4)
        .Field("axis", &DriveJoint::axis_, "the joint frame's x axis (twist), body space or world space")
        .Range(-1e4, 1e4)
        .Field("secondaryAxis", &DriveJoint::secondaryAxis_, "the joint frame's y axis, not parallel to axis")
        .Range(-1e4, 1e4)
        .Field("configuredInWorldSpace", &DriveJoint::configuredInWorldSpace_, "axes and goal in world space")
        .Field("xMotion", &DriveJoint::xMotion_, "Locked, Limited or Free along the joint's x axis")
        .Field("yMotion", &DriveJoint::yMotion_, "along y")
        .Field("zMotion", &DriveJoint::zMotion_, "along z")
        .Field("angularXMotion", &DriveJoint::angularXMotion_, "Locked, Limited or Free: the twist")
        .Field("angularYMotion", &DriveJoint::angularYMotion_, "the swing about y")
        .Field("angularZMotion", &DriveJoint::angularZMotion_, "the swing about z")
        .Field("linearLimit", &DriveJoint::linearLimit_, "metres either side on each limited linear axis")
        .Range(0, 1e4)
        .Field("lowAngularXLimit", &DriveJoint::lowAngularXLimit_, "degrees")
        .Range(-180, 180)
        .Field("highAngularXLimit", &DriveJoint::highAngularXLimit_, "degrees")
        .Range(-180, 180)
        .Field("angularYLimit", &DriveJoint::angularYLimit_, "degrees either side")
        .Range(0, 180)
        .Field("angularZLimit", &DriveJoint::angularZLimit_, "degrees either side")
        .Range(0, 180)
        .Field("angularXDrive", &DriveJoint::angularXDrive_, "twist drive of XYAndZ mode: positionSpring, positionDamper, maximumForce")
        .Field("angularYZDrive", &DriveJoint::angularYZDrive_, "swing drive of XYAndZ mode")
        .Field("slerpDrive", &DriveJoint::slerpDrive_, "the single drive of Slerp mode")
        .Field("rotationDriveMode", &DriveJoint::rotationDriveMode_, "XYAndZ or Slerp")
        .Field("targetRotation", &DriveJoint::targetRotation_, "the drive's target in the joint frame")
        .Field("breakForce", &DriveJoint::breakForce_, "N; the joint breaks above it; 0 or more")
        .Range(0, std::numeric_limits<float>::max())
        .Field("breakTorque", &DriveJoint::breakTorque_, "N·m; 0 or more")
        .Range(0, std::numeric_limits<float>::max())
        .Field("enableCollision", &DriveJoint::enableCollision_, "the two bodies collide with each other");
}

// Only registers with the system; making the joint is left to TryConnect. Without a PhysicsSystem
// system_ stays null, and the setters then just store their values.
void DriveJoint::OnEnable() {
    PhysicsSystem* system = PhysicsSystem::Of(GetScene());
    if (!system) {
        Log::Error("{}: the scene has no PhysicsSystem; the joint is not simulated", Describe());
        return;
    }
    system_ = system;
    system_->Add(*this);
}

// Disconnect reaches the world through system_, so system_ is cleared last. broken_ and refused_
// are kept, so a joint that broke stays broken when the component is enabled again.
void DriveJoint::OnDisable() {
    if (!system_) return;
    Disconnect();
    system_->Remove(*this);
    system_ = nullptr;
}

std::string DriveJoint::Describe() const { return fmt::format("{} (DriveJoint)", Owner().Name()); }

// Copies every setting except the connected body, which TryConnect fills in because it needs the
// id of a body that is in the world.
DriveJointDef DriveJoint::MakeDef() const {
    DriveJointDef d;
    d.anchor = anchor_;
    d.autoConfigureConnectedAnchor = autoConfigureConnectedAnchor_;
    d.connectedAnchor = connectedAnchor_;
    d.axis = axis_;
    d.secondaryAxis = secondaryAxis_;
    d.configuredInWorldSpace = configuredInWorldSpace_;
    d.xMotion = xMotion_;
    d.yMotion = yMotion_;
    d.zMotion = zMotion_;
    d.angularXMotion = angularXMotion_;
    d.angularYMotion = angularYMotion_;
    d.angularZMotion = angularZMotion_;
    d.linearLimit = linearLimit_;
    d.lowAngularXLimit = lowAngularXLimit_;
    d.highAngularXLimit = highAngularXLimit_;
    d.angularYLimit = angularYLimit_;
    d.angularZLimit = angularZLimit_;
    d.angularXDrive = angularXDrive_;
    d.angularYZDrive = angularYZDrive_;
    d.slerpDrive = slerpDrive_;
    d.rotationDriveMode = rotationDriveMode_;
    d.targetRotation = targetRotation_;
    d.breakForce = breakForce_;
    d.breakTorque = breakTorque_;
    d.enableCollision = enableCollision_;
    d.userData = ToUserData(*this);
    return d;
}

// May be called again and again. An existing joint returns true at once; false means that a body
// is not ready yet or, with broken_ or refused_ set, that no attempt is made.
bool DriveJoint::TryConnect() {
    if (id_) return true;
    if (!system_ || broken_ || refused_) return false;
    const Body* body = Owner().GetBehaviour<Body>();
    if (!body || !body->InWorld()) return false;
    const Body* connected = connectedBody_.Get();
    // A connected body that is set but gone has to stop here. Further down, a null connected
    // leaves def.connectedBody at its default, which ties the joint to the world instead.
    if (connectedBody_.IsSet() && (!connected || !connected->InWorld())) return false;
    DriveJointDef def = MakeDef();
    if (connected) def.connectedBody = connected->Id();
    id_ = system_->World().CreateJoint(body->Id(), def);
    // Without refused_, each retry would send the same settings and log the same error again.
    if (!id_) {
        refused_ = true;  // logged by the world; tried again when a setting changes
        Log::Error("{}: left out of the world (its settings were refused)", Describe());
        return false;
    }
    return true;
}

// id_ may name a joint the world has already dropped, so it is checked before the destroy call and
// cleared either way, which lets TryConnect make a new joint. While id_ is set system_ is not
// null, because OnDisable disconnects before it clears system_.
void DriveJoint::Disconnect() {
    if (id_ && system_->World().IsValid(id_)) system_->World().DestroyJoint(id_);
    id_ = {};
}

// A changed setting earns a refused joint another try. With no system the new value simply stays
// in its field until the component is enabled.
void DriveJoint::Remake() {
    refused_ = false;
    if (!system_) return;
    Disconnect();
    // A body may not be in the world yet; the flag tells the system that a joint is waiting.
    if (!TryConnect()) system_->jointsWaiting_ = true;
}

// Runs change on the live joint. The caller has already written its field, so a joint made here by
// TryConnect gets the new value through MakeDef and change need not run.
template <class F> void DriveJoint::Live(F&& change) {
    refused_ = false;
    if (!system_) return;
    if (!id_) {
        if (!TryConnect()) system_->jointsWaiting_ = true;
        return;
    }
    PhysicsJoint* joint = system_->World().Joint(id_);
    // The handle no longer leads to a joint, so there is nothing to read back and the new value
    // stays in its field.
    if (!joint) return;
    change(*joint);
    // Read the live group back, so a refused value leaves the old one.
    const DriveJointDef& d = joint->Def();
    // Only settings that a live joint can change are copied. connectedAnchor_ is not among them,
    // which is why ConnectedAnchor() asks the joint for the value in use.
    xMotion_ = d.xMotion;
    yMotion_ = d.yMotion;
    zMotion_ = d.zMotion;
    angularXMotion_ = d.angularXMotion;
    angularYMotion_ = d.angularYMotion;
    angularZMotion_ = d.angularZMotion;
    linearLimit_ = d.linearLimit;
    lowAngularXLimit_ = d.lowAngularXLimit;
    highAngularXLimit_ = d.highAngularXLimit;
    angularYLimit_ = d.angularYLimit;
    angularZLimit_ = d.angularZLimit;
    angularXDrive_ = d.angularXDrive;
    angularYZDrive_ = d.angularYZDrive;
    slerpDrive_ = d.slerpDrive;
    rotationDriveMode_ = d.rotationDriveMode;
    targetRotation_ = d.targetRotation;
    breakForce_ = d.breakForce;
    breakTorque_ = d.breakTorque;
}

// broken_ is set before the handler runs, so a handler that changes an anchor or axis cannot bring
// the joint back: TryConnect returns false while it is set. A second event returns at once.
void DriveJoint::Broke(const JointBreak& event) {
    if (broken_) return;
    broken_ = true;
    Log::Warning("{}: broke under {} N and {} N·m", Describe(), event.force, event.torque);
    if (onBreak_) onBreak_(event.force, event.torque);
}

// --- settings that remake the joint ------------------------------------------------

Body* DriveJoint::ConnectedBody() const { return connectedBody_.Get(); }

void DriveJoint::SetConnectedBody(Body* body) {
    connectedBody_ = body;
    Remake();
}

void DriveJoint::SetAnchor(Vec3 anchor) {
    anchor_ = anchor;
    Remake();
}

// Once the joint exists its own value counts, since automatic placement can differ from the field.
// While the joint waits, the field is returned.
Vec3 DriveJoint::ConnectedAnchor() const {
    const PhysicsJoint* joint = id_ ? system_->World().Joint(id_) : nullptr;
    return joint ? joint->Def().connectedAnchor : connectedAnchor_;
}

// An explicit anchor has to turn automatic placement off; left on, the remade joint would replace
// the value just given.
void DriveJoint::SetConnectedAnchor(Vec3 anchor) {
    connectedAnchor_ = anchor;
    autoConfigureConnectedAnchor_ = false;
    Remake();
}

void DriveJoint::SetAxis(Vec3 axis) {
    axis_ = axis;
    Remake();
}

void DriveJoint::SetSecondaryAxis(Vec3 axis) {
    secondaryAxis_ = axis;
    Remake();
}

void DriveJoint::SetConfiguredInWorldSpace(bool worldSpace) {
    configuredInWorldSpace_ = worldSpace;
    Remake();
}

// Bullet is told whether linked bodies collide when a constraint is added to its world, so a
// change needs a new joint.
void DriveJoint::SetEnableCollision(bool enable) {
    enableCollision_ = enable;
    Remake();
}

// --- settings that change the live joint -------------------------------------------

JointMotion& DriveJoint::LinearMotionRef(int axis) { return axis == 0 ? xMotion_ : axis == 1 ? yMotion_ : zMotion_; }
// Any axis other than 0 or 1 means z here, so callers check the range first.
JointMotion& DriveJoint::AngularMotionRef(int axis) { return axis == 0 ? angularXMotion_ : axis == 1 ? angularYMotion_ : angularZMotion_; }

// An axis outside 0 to 2 reads as Free, without the error that the setter logs.
JointMotion DriveJoint::LinearMotion(int axis) const {
    return axis == 0 ? xMotion_ : axis == 1 ? yMotion_ : axis == 2 ? zMotion_ : JointMotion::Free;
}

JointMotion DriveJoint::AngularMotion(int axis) const {
    return axis == 0 ? angularXMotion_ : axis == 1 ? angularYMotion_ : axis == 2 ? angularZMotion_ : JointMotion::Free;
}

// The check must come before the write: LinearMotionRef would take axis 5 for z and change
// zMotion_.
void DriveJoint::SetLinearMotion(int axis, JointMotion motion) {
    if (axis < 0 || axis > 2) {
        Log::Error("{}: SetLinearMotion: axis {} must be 0, 1 or 2", Describe(), axis);
        return;
    }
    LinearMotionRef(axis) = motion;
    Live([&](PhysicsJoint& j) { j.SetLinearMotion(axis, motion); });
}

void DriveJoint::SetAngularMotion(int axis, JointMotion motion) {
    if (axis < 0 || axis > 2) {
        Log::Error("{}: SetAngularMotion: axis {} must be 0, 1 or 2", Describe(), axis);
        return;
    }
    AngularMotionRef(axis) = motion;
    Live([&](PhysicsJoint& j) { j.SetAngularMotion(axis, motion); });
}

// If the live joint holds 0.5 and refuses -1, linearLimit_ is -1 only until Live copies 0.5 back.
void DriveJoint::SetLinearLimit(float metres) {
    linearLimit_ = metres;
    Live([&](PhysicsJoint& j) { j.SetLinearLimit(metres); });
}

// All four limits go to the joint in one call. Moving the twist range from 0..20 to 30..60 one
// bound at a time could pass through 30..20, with low above high.
void DriveJoint::SetAngularLimits(float lowX, float highX, float y, float z) {
    lowAngularXLimit_ = lowX;
    highAngularXLimit_ = highX;
    angularYLimit_ = y;
    angularZLimit_ = z;
    Live([&](PhysicsJoint& j) { j.SetAngularLimits(lowX, highX, y, z); });
}

// The lambda holds drive by reference, which works because Live runs it before returning and does
// not store it.
void DriveJoint::SetAngularXDrive(const JointDrive& drive) {
    angularXDrive_ = drive;
    Live([&](PhysicsJoint& j) { j.SetAngularXDrive(drive); });
}

void DriveJoint::SetAngularYZDrive(const JointDrive& drive) {
    angularYZDrive_ = drive;
    Live([&](PhysicsJoint& j) { j.SetAngularYZDrive(drive); });
}

void DriveJoint::SetSlerpDrive(const JointDrive& drive) {
    slerpDrive_ = drive;
    Live([&](PhysicsJoint& j) { j.SetSlerpDrive(drive); });
}

// The gains of both modes stay stored, so switching back needs no new drive values.
void DriveJoint::SetRotationDriveMode(kb::RotationDriveMode mode) {
    rotationDriveMode_ = mode;
    Live([&](PhysicsJoint& j) { j.SetRotationDriveMode(mode); });
}

// Live copies the joint's own target back, so TargetRotation() then reports what the joint holds
// rather than what was passed.
void DriveJoint::SetTargetRotation(Quat target) {
    targetRotation_ = target;
    Live([&](PhysicsJoint& j) { j.SetTargetRotation(target); });
}

// Changing a threshold in place keeps the frames taken when the joint was made; a remake would
// take the current poses as the new start.
void DriveJoint::SetBreakForce(float force) {
    breakForce_ = force;
    Live([&](PhysicsJoint& j) { j.SetBreakForce(force); });
}

void DriveJoint::SetBreakTorque(float torque) {
    breakTorque_ = torque;
    Live([&](PhysicsJoint& j) { j.SetBreakTorque(torque); });
}

} // namespace kb
