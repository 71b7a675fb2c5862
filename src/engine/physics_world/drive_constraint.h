#pragma once
// The drive of a drive joint as a Bullet constraint: up to three angular rows
// that make the solver itself act as a spring-damper towards a goal rotation.
//
// Why a constraint and not a torque or Bullet's 6-DoF springs: at the game's
// gains (spring 3000, damper 100, limbs of a few kilograms, 50 Hz steps) an
// explicit spring is far past its stability limit, and Bullet's own 6-DoF
// springs are explicit too (it quietly caps them at k ≤ m/(16h²), too weak to
// hold a body up). An implicit (backward Euler) spring-damper is stable at
// any gain. For a row along unit axis a with error angle x = a·θ it asks the
// solver for a relative angular velocity v with
//     v = −β·x − γ·λ,   β = k/(hk + c),   γ = 1/(h(hk + c)),
// where λ is the row's impulse: solving that with the body's inertia gives
// exactly v' = (I·v − h·k·x)/(I + h·c + h²·k). The rows carry γ in their CFM
// slot and must be solved by DriveSolver, which folds it into the row's
// effective mass. Each row's impulse is capped at ±maximumForce·h.
#include <BulletDynamics/ConstraintSolver/btTypedConstraint.h>

namespace kb {

class DriveConstraint final : public btTypedConstraint {
public:
    // A custom constraint has no type of its own; this one keeps Bullet's
    // debug drawer and serializer from taking it for one of theirs.
    static constexpr btTypedConstraintType kType = MAX_CONSTRAINT_TYPE;

    struct Gains {
        btScalar spring = 0;
        btScalar damper = 0;
        btScalar maxForce = 0;
        bool Active() const { return spring > 0 || damper > 0; }
    };

    /// Drives `body` relative to `connected` (btTypedConstraint::getFixedBody() for the world).
    DriveConstraint(btRigidBody& body, btRigidBody& connected);
    /// The same drive (frames, goal, gains) on other bodies.
    DriveConstraint(const DriveConstraint& settings, btRigidBody& body, btRigidBody& connected);

    /// Rotations from each Bullet body's centre-of-mass frame to the frame the goal is measured in.
    void SetFrames(const btQuaternion& bodyFrame, const btQuaternion& connectedFrame);
    /// Goal rotation of the body frame relative to the connected frame.
    void SetGoal(const btQuaternion& goal) { goal_ = goal.normalized(); }
    /// One drive on the whole rotation error.
    void SetSlerp(const Gains& drive);
    /// `twist` about the twist axis and `swing` across it. The axis is fixed in
    /// the body frame, or in the connected frame when `onConnected`.
    void SetTwistSwing(const Gains& twist, const Gains& swing, const btVector3& twistAxis, bool onConnected);

    /// Rotation vector (axis × angle, shorter way) from the goal to the body's current rotation, world axes.
    btVector3 CurrentError() const;

    void getInfo1(btConstraintInfo1* info) override;
    void getInfo2(btConstraintInfo2* info) override;
    void setParam(int, btScalar, int) override {}
    btScalar getParam(int, int) const override { return 0; }

private:
    void WriteRow(btConstraintInfo2* info, int row, const btVector3& axis, btScalar error, const Gains& gains) const;

    btQuaternion bodyFrame_ = btQuaternion::getIdentity();
    btQuaternion connectedFrame_ = btQuaternion::getIdentity();
    btQuaternion goal_ = btQuaternion::getIdentity();
    bool slerp_ = true;
    Gains slerpGains_;
    Gains twistGains_;
    Gains swingGains_;
    btVector3 twistAxis_{1, 0, 0};
    bool twistOnConnected_ = false;
};

} // namespace kb
