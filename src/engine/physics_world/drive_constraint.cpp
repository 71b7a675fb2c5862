/*
 * Feeds a spring-damper drive to Bullet as angular solver rows. Setters store frames, goal and
 * gains; at each step Bullet asks getInfo1 for the row count and then getInfo2 for the rows, which
 * are built from the bodies' current rotations through CurrentError. Both must make the same
 * decisions about which gains are active, or the rows written would not match the space reserved.
 */
#include "engine/physics_world/drive_constraint.h"

#include <BulletDynamics/Dynamics/btRigidBody.h>

#include <algorithm>
#include <cmath>

namespace kb {

DriveConstraint::DriveConstraint(btRigidBody& body, btRigidBody& connected)
    : btTypedConstraint(kType, body, connected) {}

DriveConstraint::DriveConstraint(const DriveConstraint& settings, btRigidBody& body, btRigidBody& connected)
    : btTypedConstraint(kType, body, connected), bodyFrame_(settings.bodyFrame_), connectedFrame_(settings.connectedFrame_),
      goal_(settings.goal_), slerp_(settings.slerp_), slerpGains_(settings.slerpGains_), twistGains_(settings.twistGains_),
      swingGains_(settings.swingGains_), twistAxis_(settings.twistAxis_), twistOnConnected_(settings.twistOnConnected_) {}

void DriveConstraint::SetFrames(const btQuaternion& bodyFrame, const btQuaternion& connectedFrame) {
    bodyFrame_ = bodyFrame;
    connectedFrame_ = connectedFrame;
}

void DriveConstraint::SetSlerp(const Gains& drive) {
    slerp_ = true;
    slerpGains_ = drive;
}

void DriveConstraint::SetTwistSwing(const Gains& twist, const Gains& swing, const btVector3& twistAxis, bool onConnected) {
    slerp_ = false;
    twistGains_ = twist;
    swingGains_ = swing;
    // A zero axis cannot be normalised, so x stands in for it.
    twistAxis_ = twistAxis.fuzzyZero() ? btVector3(1, 0, 0) : twistAxis.normalized();
    twistOnConnected_ = onConnected;
}

btVector3 DriveConstraint::CurrentError() const {
    btQuaternion body = m_rbA.getCenterOfMassTransform().getRotation() * bodyFrame_;
    btQuaternion connected = m_rbB.getCenterOfMassTransform().getRotation() * connectedFrame_;
    // The error is the world rotation that carries the goal orientation onto the current one, so
    // it is the identity when the drive is at its goal.
    btQuaternion error = body * (connected * goal_).inverse();
    // q and -q are the same rotation; choosing w >= 0 keeps the angle within 180 degrees, so the
    // drive turns the shorter way.
    if (error.w() < 0) error = -error;
    btVector3 v(error.x(), error.y(), error.z());
    btScalar s = v.length();
    // For tiny angles the vector part is about half the rotation vector, so doubling it avoids
    // dividing by a length near zero.
    if (s < SIMD_EPSILON) return v * 2;
    return v * (2 * std::atan2(s, error.w()) / s);
}

void DriveConstraint::getInfo1(btConstraintInfo1* info) {
    int rows = 0;
    if (slerp_) {
        rows = slerpGains_.Active() ? 3 : 0;
    } else {
        rows = (twistGains_.Active() ? 1 : 0) + (swingGains_.Active() ? 2 : 0);
    }
    info->m_numConstraintRows = rows;
    // No rows are declared as unbounded, since each one has impulse limits.
    info->nub = 0;
}

void DriveConstraint::getInfo2(btConstraintInfo2* info) {
    const btVector3 theta = CurrentError();
    btVector3 a0, a1, a2;
    if (slerp_) {
        if (!slerpGains_.Active()) return;
        btScalar angle = theta.length();
        // The first row lies along the error and carries all of it. The two perpendicular rows
        // have zero error, so they only resist motion across it. With no error, any axis will do.
        a0 = angle > SIMD_EPSILON ? theta / angle : btVector3(1, 0, 0);
        btPlaneSpace1(a0, a1, a2);
        WriteRow(info, 0, a0, angle, slerpGains_);
        WriteRow(info, 1, a1, 0, slerpGains_);
        WriteRow(info, 2, a2, 0, slerpGains_);
        return;
    }
    const btQuaternion frame = twistOnConnected_ ? m_rbB.getCenterOfMassTransform().getRotation() * connectedFrame_
                                                 : m_rbA.getCenterOfMassTransform().getRotation() * bodyFrame_;
    a0 = quatRotate(frame, twistAxis_);
    // Removing the part along the twist axis leaves the swing error, which is perpendicular to a0,
    // so a0, a1 and a2 form an orthonormal set.
    const btVector3 swing = theta - a0 * a0.dot(theta);
    btScalar swingAngle = swing.length();
    if (swingAngle > SIMD_EPSILON) {
        a1 = swing / swingAngle;
        a2 = a0.cross(a1);
    } else {
        btPlaneSpace1(a0, a1, a2);
    }
    // Rows are packed: without an active twist drive, swing starts at row 0, as the count in
    // getInfo1 expects.
    int row = 0;
    if (twistGains_.Active()) WriteRow(info, row++, a0, a0.dot(theta), twistGains_);
    if (swingGains_.Active()) {
        WriteRow(info, row++, a1, swingAngle, swingGains_);
        WriteRow(info, row++, a2, 0, swingGains_);
    }
}

void DriveConstraint::WriteRow(btConstraintInfo2* info, int row, const btVector3& axis, btScalar error, const Gains& gains) const {
    const int s = row * info->rowskip;
    const btScalar h = 1 / info->fps;
    for (int i = 0; i < 3; ++i) {
        info->m_J1angularAxis[s + i] = axis[i];
        info->m_J2angularAxis[s + i] = -axis[i];
    }
    // Called only for active gains, which keeps this above zero as long as neither gain is
    // negative. Spring 3000, damper 100 and h = 0.02 give 160, so β = 18.75 and γ = 0.3125; an
    // error of 0.1 rad then asks for -1.875 rad/s.
    const btScalar denom = h * gains.spring + gains.damper;
    info->m_constraintError[s] = -gains.spring / denom * error;  // −β·x
    info->cfm[s] = 1 / (h * denom);                               // γ, for DriveSolver
    // The solver limits impulses, so the force is multiplied by the step time. An infinite force
    // is replaced by Bullet's own large finite value.
    const btScalar cap = std::isfinite(gains.maxForce) ? gains.maxForce * h : SIMD_INFINITY;
    info->m_lowerLimit[s] = -cap;
    info->m_upperLimit[s] = cap;
}

} // namespace kb
