/*
 * Creates joints that tie a body to another body or to the world, and carries later changes into
 * their Bullet constraints. CreateJoint validates the definition, derives the joint frame as seen
 * from each side, then pushes frames, limits and drive to the constraints. The PhysicsJoint
 * setters edit the stored definition first and then call ApplyDrive, JointChanged or
 * UpdateBreakable, depending on what the field affects, so the constraints are always recomputed
 * from that definition. Joints that can still break are kept in a list ordered by serial, which
 * the break check walks after a step.
 */
#include "engine/physics_world/physics_joint.h"

#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/physics_world/bullet_convert.h"
#include "engine/physics_world/joint_frame.h"
#include "engine/physics_world/world_core.h"

#include <algorithm>

namespace kb {

namespace {

// An infinite maximumForce passes and means an uncapped drive; NaN and negative values do not.
bool DriveValid(const JointDrive& d) {
    return NonNegative(d.positionSpring) && NonNegative(d.positionDamper) && !std::isnan(d.maximumForce) && d.maximumForce >= 0.f;
}

// The two angular X limits are signed ends of a range, so they may be negative. The others are
// half-widths either side of zero and may not.
bool LimitsValid(const DriveJointDef& d) {
    return NonNegative(d.linearLimit) && IsFinite(d.lowAngularXLimit) && IsFinite(d.highAngularXLimit) &&
           NonNegative(d.angularYLimit) && NonNegative(d.angularZLimit);
}

bool CheckDrive(const JointDrive& drive, const char* op) {
    if (DriveValid(drive)) return true;
    Log::Error("physics: {}: spring {}, damper {} and maximum force {} must be >= 0", op, drive.positionSpring,
               drive.positionDamper, drive.maximumForce);
    return false;
}

bool CheckAxis(int axis, const char* op) {
    if (axis >= 0 && axis <= 2) return true;
    Log::Error("physics: {}: axis {} must be 0, 1 or 2", op, axis);
    return false;
}

} // namespace

// --- the world's side -----------------------------------------------------------------

JointId WorldCore::CreateJoint(BodyRecord& b, BodyRecord* connected, const DriveJointDef& d) {
    // All checks come before joints.Add, so a refused definition leaves no half-made record
    // behind. Break thresholds are tested for NaN and sign only, because infinity is their
    // default.
    if (!IsFinite(d.anchor) || !IsFinite(d.connectedAnchor) || !IsFinite(d.targetRotation) || !LimitsValid(d) ||
        !DriveValid(d.angularXDrive) || !DriveValid(d.angularYZDrive) || !DriveValid(d.slerpDrive) ||
        std::isnan(d.breakForce) || std::isnan(d.breakTorque) || d.breakForce < 0.f || d.breakTorque < 0.f) {
        Log::Error("physics: CreateJoint: anchors, target, limits, drives and break thresholds must be finite and >= 0 where it applies");
        return {};
    }
    if (!IsFinite(d.axis) || !IsFinite(d.secondaryAxis) || !JointAxesValid(d.axis, d.secondaryAxis)) {
        Log::Error("physics: CreateJoint: axis ({}, {}, {}) and secondary axis ({}, {}, {}) must be non-zero and not parallel",
                   d.axis.x, d.axis.y, d.axis.z, d.secondaryAxis.x, d.secondaryAxis.y, d.secondaryAxis.z);
        return {};
    }
    JointId id = joints.Add();
    // The address of this record is stored in the bodies' joint lists and in breakable, so a
    // record must stay in place until DestroyJoint has unlinked it.
    JointRecord& j = *joints.Get(id);
    j.core = this;
    j.id = id;
    j.serial = joints.Serial(id);
    j.body = &b;
    j.connected = connected;
    j.def = d;
    // Stored normalized so that SetTargetRotation can compare a new goal with it directly.
    j.def.targetRotation = Normalized(d.targetRotation);

    // Everything here is relative to the bodies' origins; UpdateFrames converts to the centre of
    // mass, the frame Bullet works in.
    const btTransform bodyOrigin = b.OriginTransform();
    const btTransform connectedOrigin = connected ? connected->OriginTransform() : btTransform::getIdentity();
    const Quat bodyRotation = ToQuat(bodyOrigin.getRotation());
    j.connectedStart = ToQuat(connectedOrigin.getRotation());
    j.frame = JointFrameRotation(d.axis, d.secondaryAxis);
    // For world-space axes the body's rotation is cancelled out. If the body is turned 90° about
    // y, the frame on the body is turned -90° about y, and multiplying the two gives the wanted
    // world frame again.
    const Quat frameOnBody = d.configuredInWorldSpace ? Inverse(bodyRotation) * j.frame : j.frame;
    j.frameOnBody = ToBt(d.anchor, frameOnBody);
    const btTransform jointInWorld = bodyOrigin * j.frameOnBody;
    // Places the connected anchor on the joint's present world point. With unrotated bodies at (0,
    // 2, 0) and (1, 0, 0) and an anchor of (0, -1, 0), the joint sits at (0, 1, 0) and the
    // connected anchor becomes (-1, 1, 0).
    if (d.autoConfigureConnectedAnchor) j.def.connectedAnchor = ToVec3(connectedOrigin.inverse() * jointInWorld.getOrigin());
    // The rotation always comes from the joint's present world frame, so both frames start
    // aligned. Only a manually given connectedAnchor can make the two sides start apart.
    j.frameOnConnected = btTransform(connectedOrigin.getRotation().inverse() * jointInWorld.getRotation(), ToBt(j.def.connectedAnchor));
    // The body's rotation at creation, which drive goals are measured from: in world axes for a
    // world-space joint, otherwise relative to the connected body.
    j.start = d.configuredInWorldSpace ? bodyRotation : Inverse(j.connectedStart) * bodyRotation;

    // Has to exist before the calls below, which all write through j.constraints. Bullet's shared
    // fixed body stands in when there is no connected body.
    j.constraints = std::make_unique<JointConstraints>(world, *b.rb, connected ? *connected->rb : btTypedConstraint::getFixedBody(), d.enableCollision);
    b.joints.push_back(&j);
    if (connected) connected->joints.push_back(&j);
    UpdateFrames(j);
    j.constraints->SetLimits(j.def);
    ApplyDrive(j);
    j.constraints->SetIterations(j.Iterations());
    UpdateBreakable(j);
    // Contacts already cached between the two bodies would otherwise go on pushing them apart
    // although the pair no longer collides.
    if (connected && !d.enableCollision) ForgetContacts(b, *connected);
    j.Wake();
    return id;
}

// Destroys the pair's collision algorithm together with its cached manifolds, but leaves the pair
// itself in the cache. Bodies whose bounds do not overlap have no pair, and nothing happens.
void WorldCore::ForgetContacts(BodyRecord& a, BodyRecord& b) {
    btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
    if (btBroadphasePair* pair = cache->findPair(a.rb->getBroadphaseHandle(), b.rb->getBroadphaseHandle()))
        cache->cleanOverlappingPair(*pair, &dispatcher);
}

// Re-expresses the origin-based frames relative to each centre of mass. With a centre of mass at
// (0, 0.5, 0) and no rotation, an anchor at the origin becomes (0, -0.5, 0). It has to run again
// whenever comOffset changes. Without a connected body the frame is already in world space and
// passes unchanged.
void WorldCore::UpdateFrames(JointRecord& j) {
    const btTransform onBody = j.body->comOffset.inverse() * j.frameOnBody;
    const btTransform onConnected = j.connected ? j.connected->comOffset.inverse() * j.frameOnConnected : j.frameOnConnected;
    const btQuaternion bodyOrigin = j.body->comOffset.getRotation().inverse();
    const btQuaternion connectedOrigin = j.connected ? j.connected->comOffset.getRotation().inverse() : btQuaternion::getIdentity();
    j.constraints->SetFrames(onBody, onConnected, bodyOrigin, connectedOrigin);
}

// Turns targetRotation into a goal for the constraints. In the world-space case, the inverse of
// connectedStart moves both goal and twist axis from world axes into the connected body's axes as
// they stood at creation. In the local case the twist axis stays in the body's own axes, which is
// why SetDrive is also told which case applies.
void WorldCore::ApplyDrive(JointRecord& j) {
    const DriveJointDef& d = j.def;
    Quat goal;
    btVector3 twist;
    if (d.configuredInWorldSpace) {
        goal = Inverse(j.connectedStart) * WorldDriveGoal(j.start, j.frame, d.targetRotation);
        twist = ToBt(Inverse(j.connectedStart) * SafeNormalize(d.axis));
    } else {
        goal = LocalDriveGoal(j.start, j.frame, d.targetRotation);
        twist = ToBt(SafeNormalize(d.axis));
    }
    j.constraints->SetDrive(d, ToBt(Normalized(goal)), twist, d.configuredInWorldSpace);
}

// Erases before inserting, so repeated calls never list a joint twice. The sorted insert keeps the
// order by serial independent of when thresholds were set: with 2, 5, 9 listed, serial 7 goes in
// before 9. Load measuring is switched on only for joints in the list.
void WorldCore::UpdateBreakable(JointRecord& j) {
    std::erase(breakable, &j);
    j.constraints->SetMeasureLoads(!j.broken && j.Breakable());
    if (j.broken || !j.Breakable()) return;
    auto at = std::lower_bound(breakable.begin(), breakable.end(), &j, [](const JointRecord* a, const JointRecord* b) { return a->serial < b->serial; });
    breakable.insert(at, &j);
}

// Wakes first, while the joint is still linked to its bodies, and removes the record last, because
// j and its id live in it. Both bodies' lists must drop the pointer before then.
void WorldCore::DestroyJoint(JointRecord& j) {
    j.Wake();
    std::erase(breakable, &j);
    std::erase(j.body->joints, &j);
    if (j.connected) std::erase(j.connected->joints, &j);
    j.constraints.reset();
    joints.Remove(j.id);
}

// For changes to motions or limits. A broken joint keeps the new values in its definition, but its
// limits are not sent to the constraints.
void WorldCore::JointChanged(JointRecord& j) {
    if (!j.broken) j.constraints->SetLimits(j.def);
    UpdateFrames(j);
    ApplyDrive(j);
    j.Wake();
}

// --- the joint's own calls ----------------------------------------------------------------

JointRecord& PhysicsJoint::Self() { return static_cast<JointRecord&>(*this); }
// The cast is unchecked, so it holds only as long as every PhysicsJoint is the base part of a
// JointRecord.
const JointRecord& PhysicsJoint::Self() const { return static_cast<const JointRecord&>(*this); }

JointId PhysicsJoint::Id() const { return Self().id; }
const DriveJointDef& PhysicsJoint::Def() const { return Self().def; }
BodyId PhysicsJoint::Body() const { return Self().body->id; }
bool PhysicsJoint::IsBroken() const { return Self().broken; }

std::string PhysicsJoint::Describe() const {
    const JointRecord& j = Self();
    return fmt::format("joint {}:{} (userData {})", j.id.index, j.id.generation, j.def.userData);
}

void PhysicsJoint::SetTargetRotation(Quat target) {
    JointRecord& j = Self();
    if (!IsFinite(target)) {
        Log::Error("physics: SetTargetRotation: rotation is not finite");
        return;
    }
    // Normalizing before the comparison makes scaled copies of one rotation count as the same
    // goal, so a caller may set an unchanged target every frame without keeping the bodies awake.
    const Quat goal = Normalized(target);
    if (goal == j.def.targetRotation) return;  // the same goal: nothing to wake for
    j.def.targetRotation = goal;
    j.core->ApplyDrive(j);
    j.Wake();
}

// A drive touches neither frames nor limits, so ApplyDrive is enough here and JointChanged is not
// needed. A refused drive leaves the old one in force.
void PhysicsJoint::SetAngularXDrive(const JointDrive& drive) {
    JointRecord& j = Self();
    if (!CheckDrive(drive, "SetAngularXDrive")) return;
    j.def.angularXDrive = drive;
    j.core->ApplyDrive(j);
    j.Wake();
}

void PhysicsJoint::SetAngularYZDrive(const JointDrive& drive) {
    JointRecord& j = Self();
    if (!CheckDrive(drive, "SetAngularYZDrive")) return;
    j.def.angularYZDrive = drive;
    j.core->ApplyDrive(j);
    j.Wake();
}

void PhysicsJoint::SetSlerpDrive(const JointDrive& drive) {
    JointRecord& j = Self();
    if (!CheckDrive(drive, "SetSlerpDrive")) return;
    j.def.slerpDrive = drive;
    j.core->ApplyDrive(j);
    j.Wake();
}

// Only the mode changes; the drives of the other mode stay in the definition and take effect again
// when it is switched back.
void PhysicsJoint::SetRotationDriveMode(RotationDriveMode mode) {
    JointRecord& j = Self();
    j.def.rotationDriveMode = mode;
    j.core->ApplyDrive(j);
    j.Wake();
}

void PhysicsJoint::SetLinearMotion(int axis, JointMotion motion) {
    JointRecord& j = Self();
    if (!CheckAxis(axis, "SetLinearMotion")) return;
    // Maps the index to the field, so axis 1 writes yMotion. CheckAxis has to come first, as it
    // keeps the index within the three entries.
    JointMotion* m[] = {&j.def.xMotion, &j.def.yMotion, &j.def.zMotion};
    *m[axis] = motion;
    j.core->JointChanged(j);
}

void PhysicsJoint::SetAngularMotion(int axis, JointMotion motion) {
    JointRecord& j = Self();
    if (!CheckAxis(axis, "SetAngularMotion")) return;
    // Index 0 is the twist about the joint's axis; 1 and 2 are the swings.
    JointMotion* m[] = {&j.def.angularXMotion, &j.def.angularYMotion, &j.def.angularZMotion};
    *m[axis] = motion;
    j.core->JointChanged(j);
}

void PhysicsJoint::SetLinearLimit(float metres) {
    JointRecord& j = Self();
    if (!NonNegative(metres)) {
        Log::Error("physics: SetLinearLimit: {} must be finite and >= 0", metres);
        return;
    }
    j.def.linearLimit = metres;
    j.core->JointChanged(j);
}

void PhysicsJoint::SetAngularLimits(float lowX, float highX, float y, float z) {
    JointRecord& j = Self();
    // The four limits are accepted or refused together: (-30, 45, 10, 10) is stored, while (-30,
    // 45, -10, 10) changes nothing, not even the valid X range.
    if (!IsFinite(lowX) || !IsFinite(highX) || !NonNegative(y) || !NonNegative(z)) {
        Log::Error("physics: SetAngularLimits: limits must be finite, y and z >= 0");
        return;
    }
    j.def.lowAngularXLimit = lowX;
    j.def.highAngularXLimit = highX;
    j.def.angularYLimit = y;
    j.def.angularZLimit = z;
    j.core->JointChanged(j);
}

void PhysicsJoint::SetBreakForce(float force) {
    JointRecord& j = Self();
    // Infinity is accepted, which lets a caller lift the threshold again.
    if (std::isnan(force) || force < 0.f) {
        Log::Error("physics: SetBreakForce: {} must be >= 0", force);
        return;
    }
    j.def.breakForce = force;
    // A new threshold can make the joint breakable or stop it from being so, hence the list is
    // refreshed.
    j.core->UpdateBreakable(j);
}

void PhysicsJoint::SetBreakTorque(float torque) {
    JointRecord& j = Self();
    if (std::isnan(torque) || torque < 0.f) {
        Log::Error("physics: SetBreakTorque: {} must be >= 0", torque);
        return;
    }
    j.def.breakTorque = torque;
    j.core->UpdateBreakable(j);
}

void PhysicsJoint::SetUserData(uint64_t userData) { Self().def.userData = userData; }

} // namespace kb
