/*
 * Rebuilds a Bullet world from the state that its objects expose through their getters. The
 * constructor copies the collision objects first and maps each source body to its copy, then
 * copies the constraints and uses that map to attach them to the new bodies. The world holds plain
 * pointers while the three vectors own the copies, so the destructor empties the world before the
 * vectors free them.
 */
#include "bullet_world_copy.h"

#include "engine/physics_world/drive_constraint.h"
#include "engine/physics_world/material_rule.h"

#include <unordered_map>

namespace kb {
namespace {

// Bullet keeps a 6-DoF constraint's parameter flags to itself; a member
// pointer taken through a derived class reads them on any such constraint.
struct SixDofFlags : btGeneric6DofSpring2Constraint {
    static constexpr int btGeneric6DofSpring2Constraint::*kFlags = &SixDofFlags::m_flags;
};

// Bullet stores inverse inertia but is constructed from inertia, and in both a zero means an axis
// that cannot be turned. Zero therefore stays zero: (4, 0, 2) gives (0.25, 0, 0.5).
btVector3 Inverted(const btVector3& v) {
    return btVector3(v.x() != 0 ? 1 / v.x() : 0, v.y() != 0 ? 1 / v.y() : 0, v.z() != 0 ? 1 / v.z() : 0);
}

// Whether the constraint's bodies were told not to collide with each other.
bool CollisionsOff(const btTypedConstraint& c) {
    btRigidBody& a = const_cast<btRigidBody&>(c.getRigidBodyA());  // Bullet's getter is not const
    // Bullet's addConstraint lists a constraint on its bodies only when collisions between them
    // are disabled, so finding it in body A's list is the answer.
    for (int i = 0; i < a.getNumConstraintRefs(); ++i)
        if (a.getConstraintRef(i) == &c) return true;
    return false;
}

// Returns null for a constraint of any other type, which the caller leaves out. The type checks
// are what make the static casts valid.
std::unique_ptr<btTypedConstraint> Copy(const btTypedConstraint& c, btRigidBody& a, btRigidBody& b) {
    if (c.getConstraintType() == DriveConstraint::kType)
        return std::make_unique<DriveConstraint>(static_cast<const DriveConstraint&>(c), a, b);
    if (c.getConstraintType() != D6_SPRING_2_CONSTRAINT_TYPE) return nullptr;
    auto& from = const_cast<btGeneric6DofSpring2Constraint&>(static_cast<const btGeneric6DofSpring2Constraint&>(c));
    auto to = std::make_unique<btGeneric6DofSpring2Constraint>(a, b, from.getFrameOffsetA(), from.getFrameOffsetB(), from.getRotationOrder());
    // The constructor takes only the frames and rotation order, so limits, springs and motors are
    // copied here. The flags mark which stop ERP and CFM values were set explicitly; without them
    // Bullet would use the solver's general values instead.
    for (int i = 0; i < 3; ++i) *to->getRotationalLimitMotor(i) = *from.getRotationalLimitMotor(i);
    *to->getTranslationalLimitMotor() = *from.getTranslationalLimitMotor();
    (*to).*SixDofFlags::kFlags = from.*SixDofFlags::kFlags;
    return to;
}

} // namespace

BulletWorldCopy::BulletWorldCopy(const btDiscreteDynamicsWorld& source) {
    InstallAveragedMaterialRule();
    world_.setGravity(source.getGravity());
    world_.getSolverInfo() = const_cast<btDiscreteDynamicsWorld&>(source).getSolverInfo();
    std::unordered_map<const btRigidBody*, btRigidBody*> copies;
    const btCollisionObjectArray& objects = source.getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject& o = *objects[i];
        // An object without a broadphase proxy has no filters to read and gets Bullet's defaults.
        const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        const int group = proxy ? proxy->m_collisionFilterGroup : btBroadphaseProxy::DefaultFilter;
        const int mask = proxy ? proxy->m_collisionFilterMask : btBroadphaseProxy::AllFilter;
        const btRigidBody* rb = btRigidBody::upcast(&o);
        // Whatever is not a rigid body becomes a plain collision object. Its collision flags come
        // along, so one that gives no contact response still gives none.
        if (!rb) {
            auto copy = std::make_unique<btCollisionObject>();
            copy->setCollisionShape(const_cast<btCollisionShape*>(o.getCollisionShape()));
            copy->setWorldTransform(o.getWorldTransform());
            copy->setCollisionFlags(o.getCollisionFlags());
            copy->setFriction(o.getFriction());
            copy->setRestitution(o.getRestitution());
            world_.addCollisionObject(copy.get(), group, mask);
            statics_.push_back(std::move(copy));
            continue;
        }
        // An inverse mass of 0.5 gives 2; zero stays zero, which Bullet takes as a body that
        // forces cannot move.
        const btScalar mass = rb->getInvMass() != 0 ? 1 / rb->getInvMass() : 0;
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, const_cast<btCollisionShape*>(rb->getCollisionShape()),
                                                      Inverted(rb->getInvInertiaDiagLocal()));
        // With no motion state passed in, the body takes its starting pose from here.
        info.m_startWorldTransform = rb->getCenterOfMassTransform();
        info.m_friction = rb->getFriction();
        info.m_restitution = rb->getRestitution();
        info.m_rollingFriction = rb->getRollingFriction();
        info.m_linearDamping = rb->getLinearDamping();
        info.m_angularDamping = rb->getAngularDamping();
        info.m_linearSleepingThreshold = rb->getLinearSleepingThreshold();
        info.m_angularSleepingThreshold = rb->getAngularSleepingThreshold();
        auto copy = std::make_unique<btRigidBody>(info);
        copy->setCollisionFlags(rb->getCollisionFlags());
        copy->setFlags(rb->getFlags());
        copy->setLinearFactor(rb->getLinearFactor());
        copy->setAngularFactor(rb->getAngularFactor());
        copy->setLinearVelocity(rb->getLinearVelocity());
        copy->setAngularVelocity(rb->getAngularVelocity());
        world_.addRigidBody(copy.get(), group, mask);
        // Must follow addRigidBody, which can overwrite a body's gravity with the world's.
        copy->setGravity(rb->getGravity());
        if (mass > 0) copy->setActivationState(DISABLE_DEACTIVATION);
        // The pointer stays valid after the move below, since only its owner moves, not the body.
        copies[rb] = copy.get();
        bodies_.push_back(std::move(copy));
    }
    const auto body = [&](const btRigidBody& rb) -> btRigidBody& {
        const auto found = copies.find(&rb);
        // Bullet ties a constraint made with a single body to this shared fixed body, which is not
        // among the world's objects, so such a joint is anchored the same way in the copy.
        return found == copies.end() ? btTypedConstraint::getFixedBody() : *found->second;
    };
    for (int i = 0; i < source.getNumConstraints(); ++i) {
        const btTypedConstraint& c = *const_cast<btDiscreteDynamicsWorld&>(source).getConstraint(i);
        std::unique_ptr<btTypedConstraint> copy = Copy(c, body(c.getRigidBodyA()), body(c.getRigidBodyB()));
        if (!copy) continue;
        // A negative count means no override, so the copy then follows the world's solver settings
        // as its source does.
        copy->setOverrideNumSolverIterations(c.getOverrideNumSolverIterations());
        copy->setBreakingImpulseThreshold(c.getBreakingImpulseThreshold());
        copy->setEnabled(c.isEnabled());
        world_.addConstraint(copy.get(), CollisionsOff(c));
        constraints_.push_back(std::move(copy));
    }
}

// Constraints go first because they refer to the bodies. The vectors are destroyed before the
// Bullet world, which would otherwise still point to freed objects in its own destructor.
BulletWorldCopy::~BulletWorldCopy() {
    for (auto& c : constraints_) world_.removeConstraint(c.get());
    for (auto& b : bodies_) world_.removeRigidBody(b.get());
    for (auto& o : statics_) world_.removeCollisionObject(o.get());
}

} // namespace kb
