/*
 * Translates a joint definition into two Bullet constraints: one for limits, created and dropped
 * as the motions change, and one for the drive, which lives as long as this object. Both go
 * through Add, which applies the remembered iteration count and load measuring, so a limit
 * constraint created late behaves like one present from the start. The two take the bodies in
 * opposite order: the drive has the joint's body as A, the limits have it as B.
 */
#include "engine/physics_world/joint_constraints.h"

#include "engine/math/rotation.h"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

// Share of the position error corrected per step: a drift of 10 mm is aimed down to 2 mm.
constexpr btScalar kLinearStopErp = 0.8f;

bool AllFree(const DriveJointDef& d) {
    const JointMotion m[] = {d.xMotion, d.yMotion, d.zMotion, d.angularXMotion, d.angularYMotion, d.angularZMotion};
    return std::all_of(std::begin(m), std::end(m), [](JointMotion x) { return x == JointMotion::Free; });
}

// How far an angular axis may turn, in degrees, for picking the middle axis.
float Range(JointMotion m, float span) {
    if (m == JointMotion::Locked) return 0.f;
    // Larger than the span of a full turn, so a free axis loses to an ordinarily limited one.
    if (m == JointMotion::Free) return 1000.f;
    return std::abs(span);
}

// The middle letter of the order is the axis with the smallest range; ties favour y, then z. With
// x spanning 120 degrees, y limited to 40 either way (80) and z locked (0), z wins and the result
// is RO_XZY.
RotateOrder PickOrder(const DriveJointDef& d) {
    const float x = Range(d.angularXMotion, d.highAngularXLimit - d.lowAngularXLimit);
    const float y = Range(d.angularYMotion, 2.f * d.angularYLimit);
    const float z = Range(d.angularZMotion, 2.f * d.angularZLimit);
    if (y <= x && y <= z) return RO_XYZ;
    if (z <= x) return RO_XZY;
    return RO_YXZ;
}

DriveConstraint::Gains Gains(const JointDrive& d) { return {d.positionSpring, d.positionDamper, d.maximumForce}; }

// Bullet's feedback struct does not zero itself, so this keeps Loads from reading garbage before
// the first solve.
void Clear(btJointFeedback& f) {
    f.m_appliedForceBodyA.setZero();
    f.m_appliedTorqueBodyA.setZero();
    f.m_appliedForceBodyB.setZero();
    f.m_appliedTorqueBodyB.setZero();
}

} // namespace

JointConstraints::JointConstraints(btDynamicsWorld& world, btRigidBody& body, btRigidBody& connected, bool collideConnected)
    : world_(world), body_(body), connected_(connected), collideConnected_(collideConnected),
      drive_(std::make_unique<DriveConstraint>(body, connected)) {
    Clear(limitsLoad_);
    Clear(driveLoad_);
    // The drive joins the world even before it has gains; until then it contributes no rows.
    Add(*drive_);
}

JointConstraints::~JointConstraints() { Detach(); }

void JointConstraints::Add(btTypedConstraint& c) {
    // The initial -1 leaves the world's own iteration count in force.
    if (iterations_ > 0) c.setOverrideNumSolverIterations(iterations_);
    c.setJointFeedback(measure_ ? (&c == drive_.get() ? &driveLoad_ : &limitsLoad_) : nullptr);
    // Bullet's flag means "disable collisions between the linked bodies", hence the negation.
    world_.addConstraint(&c, !collideConnected_);
}

// Runs at most once, so the destructor may follow an explicit call. The world holds raw pointers,
// which must be taken out before the unique_ptrs free the constraints.
void JointConstraints::Detach() {
    if (!attached_) return;
    attached_ = false;
    if (limits_) world_.removeConstraint(limits_.get());
    world_.removeConstraint(drive_.get());
}

void JointConstraints::SetFrames(const btTransform& onBody, const btTransform& onConnected, const btQuaternion& bodyOrigin, const btQuaternion& connectedOrigin) {
    onBody_ = onBody;
    onConnected_ = onConnected;
    // The connected body is the limit constraint's body A, so its frame comes first.
    if (limits_) limits_->setFrames(onConnected_, onBody_);
    drive_->SetFrames(bodyOrigin, connectedOrigin);
}

void JointConstraints::SetLimits(const DriveJointDef& d) {
    if (AllFree(d)) {
        // The world must let go of the constraint before reset destroys it. After Detach it is no
        // longer there to remove.
        if (limits_ && attached_) world_.removeConstraint(limits_.get());
        limits_.reset();
        return;
    }
    if (!limits_) {
        limits_ = std::make_unique<btGeneric6DofSpring2Constraint>(connected_, body_, onConnected_, onBody_);
        // Bullet's default corrects a fifth of a joint's drift per step, which
        // lets a swinging limb visibly stretch its joint; correct most of it.
        for (int axis = 0; axis < 3; ++axis) limits_->setParam(BT_CONSTRAINT_STOP_ERP, kLinearStopErp, axis);
        // A detached joint may still build its limits, but they never enter the world.
        if (attached_) Add(*limits_);
    }
    const JointMotion linear[] = {d.xMotion, d.yMotion, d.zMotion};
    for (int i = 0; i < 3; ++i) {
        if (linear[i] == JointMotion::Locked) limits_->setLimit(i, 0, 0);
        else if (linear[i] == JointMotion::Limited) limits_->setLimit(i, -d.linearLimit, d.linearLimit);
        else limits_->setLimit(i, 1, -1);
    }
    const JointMotion angular[] = {d.angularXMotion, d.angularYMotion, d.angularZMotion};
    const float low[] = {d.lowAngularXLimit, -d.angularYLimit, -d.angularZLimit};
    const float high[] = {d.highAngularXLimit, d.angularYLimit, d.angularZLimit};
    for (int i = 0; i < 3; ++i) {
        if (angular[i] == JointMotion::Locked) limits_->setLimit(i + 3, 0, 0);
        else if (angular[i] == JointMotion::Limited) limits_->setLimitReversed(i + 3, low[i] * kDegToRad, high[i] * kDegToRad);
        else limits_->setLimit(i + 3, 1, -1);
    }
    limits_->setRotationOrder(PickOrder(d));
}

void JointConstraints::SetDrive(const DriveJointDef& d, const btQuaternion& goal, const btVector3& twistAxis, bool twistOnConnected) {
    drive_->SetGoal(goal);
    if (d.rotationDriveMode == RotationDriveMode::Slerp) {
        // One unlocked angular axis is enough to keep the slerp drive. With all three locked it
        // gets zero gains and so no rows, and does not work against the locks.
        const bool free = d.angularXMotion != JointMotion::Locked || d.angularYMotion != JointMotion::Locked || d.angularZMotion != JointMotion::Locked;
        drive_->SetSlerp(free ? Gains(d.slerpDrive) : DriveConstraint::Gains{});
    } else {
        const bool twist = d.angularXMotion != JointMotion::Locked;
        const bool swing = d.angularYMotion != JointMotion::Locked || d.angularZMotion != JointMotion::Locked;
        drive_->SetTwistSwing(twist ? Gains(d.angularXDrive) : DriveConstraint::Gains{},
                              swing ? Gains(d.angularYZDrive) : DriveConstraint::Gains{}, twistAxis, twistOnConnected);
    }
}

void JointConstraints::SetIterations(int iterations) {
    iterations_ = iterations;
    drive_->setOverrideNumSolverIterations(iterations);
    if (limits_) limits_->setOverrideNumSolverIterations(iterations);
}

// Readings are cleared on every call, so loads from an earlier measuring period cannot be mistaken
// for new ones.
void JointConstraints::SetMeasureLoads(bool measure) {
    measure_ = measure;
    drive_->setJointFeedback(measure ? &driveLoad_ : nullptr);
    if (limits_) limits_->setJointFeedback(measure ? &limitsLoad_ : nullptr);
    Clear(limitsLoad_);
    Clear(driveLoad_);
}

void JointConstraints::Loads(float& force, float& torque) const {
    force = 0.f;
    torque = 0.f;
    if (!measure_ || !attached_) return;
    // The drive has only angular rows, so it adds torque but no force; without limits the force
    // stays zero.
    btVector3 f(0, 0, 0), t = driveLoad_.m_appliedTorqueBodyA;
    if (limits_) {
        // The 6-DoF constraint's body is its body B; take the moment of its
        // force about the body's centre of mass out to get the joint's torque.
        const btTransform& com = body_.getCenterOfMassTransform();
        // Vector from the centre of mass to the anchor, turned into world axes.
        const btVector3 arm = com.getBasis() * onBody_.getOrigin();
        f = limitsLoad_.m_appliedForceBodyB;
        // A force of (0, 10, 0) at an arm of (0.5, 0, 0) has a moment of (0, 0, 5), which is
        // subtracted here.
        t += limitsLoad_.m_appliedTorqueBodyB - arm.cross(f);
    }
    force = f.length();
    torque = t.length();
}

} // namespace kb
