#pragma once
// The Bullet side of one drive joint: a 6-DoF constraint that holds the
// locked and limited axes (present only while some axis is not free) and the
// implicit drive. It owns both and keeps them in the world while the joint
// acts. Bullet's 6-DoF constraint measures its angles reversed against ours,
// so limits go in through setLimitReversed; its Euler decomposition can only
// span ±90° on the middle axis, so the most restricted axis is put there.
#include "engine/physics_world/drive_constraint.h"
#include "engine/physics_world/physics_defs.h"

#include <BulletDynamics/ConstraintSolver/btGeneric6DofSpring2Constraint.h>
#include <BulletDynamics/Dynamics/btDynamicsWorld.h>

#include <memory>

namespace kb {

class JointConstraints {
public:
    /// `connected` is btTypedConstraint::getFixedBody() for a joint to the world.
    JointConstraints(btDynamicsWorld& world, btRigidBody& body, btRigidBody& connected, bool collideConnected);
    ~JointConstraints();
    JointConstraints(const JointConstraints&) = delete;
    JointConstraints& operator=(const JointConstraints&) = delete;

    /// The joint frame on each Bullet body (centre-of-mass coordinates), and
    /// the rotations from each centre-of-mass frame to its body's origin frame.
    void SetFrames(const btTransform& onBody, const btTransform& onConnected, const btQuaternion& bodyOrigin, const btQuaternion& connectedOrigin);
    /// Motions and limits.
    void SetLimits(const DriveJointDef& def);
    /// Drives; the goal is the body's rotation relative to the connected body's
    /// (origin frames), the twist axis is in the body's or the connected body's origin frame.
    void SetDrive(const DriveJointDef& def, const btQuaternion& goal, const btVector3& twistAxis, bool twistOnConnected);
    void SetIterations(int iterations);
    /// Loads are measured only when the joint can break.
    void SetMeasureLoads(bool measure);
    /// Force (N) and torque (N·m about the anchor) the joint put on the body in the last step.
    void Loads(float& force, float& torque) const;
    /// Takes the constraints out of the world for good (a broken joint).
    void Detach();

    const DriveConstraint& Drive() const { return *drive_; }

private:
    void Add(btTypedConstraint& c);

    btDynamicsWorld& world_;
    btRigidBody& body_;
    btRigidBody& connected_;
    bool collideConnected_;
    bool attached_ = true;
    bool measure_ = false;
    int iterations_ = -1;
    btTransform onBody_ = btTransform::getIdentity();
    btTransform onConnected_ = btTransform::getIdentity();
    std::unique_ptr<btGeneric6DofSpring2Constraint> limits_;
    std::unique_ptr<DriveConstraint> drive_;
    btJointFeedback limitsLoad_;
    btJointFeedback driveLoad_;
};

} // namespace kb
