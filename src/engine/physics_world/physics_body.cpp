/*
 * Builds, rebuilds and drives the rigid bodies of the simulation. Bullet places a body by its
 * centre-of-mass frame while callers speak of the body's origin, so poses pass through comOffset
 * on the way in and originOffset on the way out. Rebuild is the centre of it: whenever the
 * colliders or the kinematic state change, it takes the body out of the world, derives mass,
 * shape, flags and layers afresh, and puts it back. The setters check their input first, then
 * write to the Bullet body and wake it where a sleeping body would otherwise miss the change.
 * Triggers are separate collision objects that do not follow the body by themselves, so code that
 * moves it calls SyncTriggers afterwards.
 */
#include "engine/physics_world/physics_body.h"

#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/physics_world/bullet_convert.h"
#include "engine/physics_world/mass_properties.h"
#include "engine/physics_world/world_core.h"

#include <algorithm>

namespace kb {

namespace {

// Takes the pose of the origin and stores that of the centre of mass. SyncTriggers has to come
// after the transform is set, because it reads the origin back from the body.
void SetOriginPose(BodyRecord& b, Vec3 position, Quat rotation) {
    b.rb->setCenterOfMassTransform(ToBt(position, Normalized(rotation)) * b.comOffset);
    b.rb->activate(true);
    b.SyncTriggers();
    b.core->aabbsDirty = true;
}

// Call after a change to the body's iteration counts: each joint works out its own count again
// through Iterations() and hands it to its constraints.
void UpdateJointIterations(BodyRecord& b) {
    for (JointRecord* j : b.joints) j->constraints->SetIterations(j->Iterations());
}

} // namespace

// --- the world's side -----------------------------------------------------------------

BodyId WorldCore::CreateBody(const BodyDef& d) {
    // All checks come before bodies.Add(), so a rejected definition returns an empty id and leaves
    // no half-made record behind. The mass must be positive even for a kinematic body, since it is
    // used once the body turns dynamic.
    if (!IsFinite(d.mass) || d.mass <= 0.f) {
        Log::Error("physics: CreateBody: mass {} must be positive", d.mass);
        return {};
    }
    if (!NonNegative(d.drag) || !NonNegative(d.angularDrag) || !NonNegative(d.maxAngularVelocity)) {
        Log::Error("physics: CreateBody: drag {}, angular drag {} and max angular velocity {} must be finite and >= 0",
                   d.drag, d.angularDrag, d.maxAngularVelocity);
        return {};
    }
    if (d.solverIterations < 1 || d.velocitySolverIterations < 0) {
        Log::Error("physics: CreateBody: solver iterations {} must be >= 1 and velocity iterations {} >= 0",
                   d.solverIterations, d.velocitySolverIterations);
        return {};
    }
    if (!IsFinite(d.position) || !IsFinite(d.rotation) || !IsFinite(d.velocity) || !IsFinite(d.angularVelocity)) {
        Log::Error("physics: CreateBody: pose and velocities must be finite");
        return {};
    }
    BodyId id = bodies.Add();
    BodyRecord& b = *bodies.Get(id);
    b.core = this;
    b.id = id;
    b.mass = d.mass;
    b.useGravity = d.useGravity;
    b.kinematic = d.kinematic;
    b.freezeRotation = d.freezeRotation;
    b.solverIterations = d.solverIterations;
    b.velocityIterations = d.velocitySolverIterations;
    b.userData = d.userData;
    // An empty compound and a unit inertia serve only to construct the Bullet body; Rebuild below
    // replaces both with values from the colliders.
    b.compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(d.mass, nullptr, b.compound.get(), btVector3(1, 1, 1));
    b.rb = std::make_unique<SimBody>(info);
    b.rb->setUserPointer(&b);
    b.rb->setUserIndex(kBodyObject);
    b.rb->drag = d.drag;
    b.rb->angularDrag = d.angularDrag;
    b.rb->maxAngularVelocity = d.maxAngularVelocity;
    // Set before Rebuild, which reads the origin pose back from the body and keeps it.
    b.rb->setCenterOfMassTransform(ToBt(d.position, Normalized(d.rotation)));
    Rebuild(b);
    // A kinematic body takes its velocity from how it is moved, so starting velocities are dropped
    // for it. With frozen rotation only the linear part is used.
    if (!b.kinematic) {
        b.rb->setLinearVelocity(ToBt(d.velocity));
        b.rb->setAngularVelocity(b.freezeRotation ? btVector3(0, 0, 0) : ToBt(d.angularVelocity));
    }
    return id;
}

// Tears down from the outside in: joints that refer to the body, then its objects in the Bullet
// world, then the collider records and last the body's own record, after which b is invalid. The
// joint loop runs over a copy, so it holds even if DestroyJoint edits b.joints.
void WorldCore::DestroyBody(BodyRecord& b) {
    for (JointRecord* j : std::vector<JointRecord*>(b.joints)) DestroyJoint(*j);
    RemoveFromWorld(b);
    std::erase(triggerBodies, &b);
    for (ColliderRecord* c : b.colliders) colliders.Remove(c->id);
    bodies.Remove(b.id);
}

// Does nothing for a body already out, so callers may remove it early and still call Rebuild.
// Touching bodies are woken first because the removal destroys the contact manifolds WakeTouching
// searches. The trigger objects must still exist here.
void WorldCore::RemoveFromWorld(BodyRecord& b) {
    if (!b.inWorld) return;
    WakeTouching(b.rb.get());
    world.removeRigidBody(b.rb.get());
    for (ColliderRecord* t : b.triggers) world.removeCollisionObject(t->object.get());
    b.inWorld = false;
}

// Keeps the origin's pose and the motion of the body while everything derived from its colliders
// is replaced. The body may be in or out of the world on entry and is in it on return. Lists, mass
// frame, shape and flags are settled before the body is added again, because Bullet reads them at
// that point.
void WorldCore::Rebuild(BodyRecord& b) {
    // Read before comOffset and originOffset change; afterwards the same Bullet transform would
    // stand for a different origin.
    const btTransform origin = b.OriginTransform();
    const btVector3 oldCom = b.rb->getCenterOfMassPosition();
    const btVector3 v = b.rb->getLinearVelocity(), w = b.rb->getAngularVelocity();
    RemoveFromWorld(b);

    b.solid.clear();
    b.triggers.clear();
    std::vector<const ColliderDef*> defs;
    for (ColliderRecord* c : b.colliders) {
        if (c->def.trigger) {
            b.triggers.push_back(c);
        } else {
            b.solid.push_back(c);
            defs.push_back(&c->def);
        }
    }
    MassProperties mp = MassProperties::FromColliders(defs, b.mass);
    // comOffset leads from the centre-of-mass frame to the body's frame and originOffset back.
    // Both change together, or poses written and read would disagree.
    b.comOffset = ToBt(mp.center, mp.principal);
    b.originOffset = b.comOffset.inverse();
    b.inertia = mp.inertia;

    // A lone solid's shape is used directly, without a child transform. It then sits exactly at
    // the centre-of-mass frame, so this path relies on FromColliders giving that collider's own
    // pose as the mass frame. The old compound is freed only once the body points at the new
    // shape.
    if (b.solid.size() == 1) {
        b.rb->setCollisionShape(b.solid[0]->shape->Shape());
        b.compound.reset();
    } else {
        // Also the path for a body without solids, which gets an empty compound. Children are
        // placed relative to the centre of mass, hence originOffset in front of their pose. The
        // move keeps the compound's address, so the pointer given to the body stays valid.
        auto compound = std::make_unique<btCompoundShape>(true, int(b.solid.size()));
        for (ColliderRecord* c : b.solid) compound->addChildShape(b.originOffset * ToBt(c->def.position, c->def.rotation), c->shape->Shape());
        b.rb->setCollisionShape(compound.get());
        b.compound = std::move(compound);
    }
    int flags = b.rb->getCollisionFlags() & ~(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | btCollisionObject::CF_KINEMATIC_OBJECT);
    // A Bullet body holds one friction and one restitution, taken below from the first solid. With
    // several solids the flag makes Bullet call its contact-added callback, where values can be
    // chosen per contact.
    if (b.solid.size() > 1) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b.rb->setCollisionFlags(flags);
    if (!b.solid.empty()) {
        b.rb->setFriction(b.solid[0]->def.friction);
        b.rb->setRestitution(b.solid[0]->def.bounciness);
    }
    b.ApplyMass();
    // This comes before addRigidBody, which tries to put zero-mass bodies to sleep;
    // DISABLE_DEACTIVATION resists that, so a kinematic body stays active.
    if (b.kinematic) b.rb->forceActivationState(DISABLE_DEACTIVATION);
    else b.rb->forceActivationState(def.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);

    const btTransform com = origin * b.comOffset;
    b.rb->setCenterOfMassTransform(com);
    // The linear velocity belongs to the centre of mass, so when that point shifts, the spin's
    // share is added to keep the body's motion as it was. With a spin of (0, 0, 2) and a shift of
    // (1, 0, 0), the velocity gains (0, 2, 0).
    if (!b.kinematic) b.rb->setLinearVelocity(v + w.cross(com.getOrigin() - oldCom));

    // The body collides as one object, so it joins the layers of all its solids: solids on layers
    // 0 and 3 give group 1 | 8 = 9. The mask is likewise the union of what those layers hit, which
    // makes it a coarse filter. Without solids both stay 0 and match nothing.
    uint32_t group = 0, mask = 0;
    for (ColliderRecord* c : b.solid) {
        group |= 1u << c->def.layer;
        mask |= layers.CollisionMask(c->def.layer);
    }
    world.addRigidBody(b.rb.get(), int(group), int(mask));
    // Follows addRigidBody because Bullet may give a body the world's gravity when it is added.
    ApplyGravity(b);
    for (ColliderRecord* t : b.triggers) {
        // Triggers are placed from the origin, not from the centre of mass as the compound's
        // children are.
        t->object->setWorldTransform(origin * ToBt(t->def.position, t->def.rotation));
        world.addCollisionObject(t->object.get(), int(1u << t->def.layer), int(layers.CollisionMask(t->def.layer)));
    }
    b.inWorld = true;
    // Erasing before adding keeps the body in the list at most once over repeated rebuilds, and
    // drops it when its last trigger is gone.
    std::erase(triggerBodies, &b);
    if (!b.triggers.empty()) triggerBodies.push_back(&b);
    // The mass frame may have moved within the body, so the joints' frames are updated against the
    // new one.
    for (JointRecord* j : b.joints) UpdateFrames(*j);
    aabbsDirty = true;
}

// The flag stops Bullet from handing the body the world's gravity, and the zero vector clears what
// it already holds; switching gravity off takes both. Bullet turns the acceleration into a force
// with the body's mass, so Rebuild sets the mass first.
void WorldCore::ApplyGravity(BodyRecord& b) {
    const bool on = b.useGravity && !b.kinematic;
    int flags = b.rb->getFlags();
    b.rb->setFlags(on ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    b.rb->setGravity(on ? ToBt(def.gravity) : btVector3(0, 0, 0));
}

// Scans every manifold in the world, so the cost grows with all contacts, not just this object's.
// A manifold can exist while the boxes merely overlap, so close neighbours may be woken too.
void WorldCore::WakeTouching(const btCollisionObject* o) {
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
        if (other) const_cast<btCollisionObject*>(other)->activate(true);
    }
}

// Zero mass is how Bullet marks a body that forces cannot move; the record keeps the real mass for
// later. The world-space inertia is derived from these values, hence the update at the end.
void BodyRecord::ApplyMass() {
    if (kinematic) rb->setMassProps(0, btVector3(0, 0, 0));
    else rb->setMassProps(mass, ToBt(inertia));
    rb->setAngularFactor(freezeRotation ? 0.f : 1.f);
    rb->updateInertiaTensor();
}

void BodyRecord::SyncTriggers() {
    if (triggers.empty()) return;
    const btTransform origin = OriginTransform();
    for (ColliderRecord* t : triggers) t->object->setWorldTransform(origin * ToBt(t->def.position, t->def.rotation));
}

// --- the body's own calls --------------------------------------------------------------

BodyRecord& PhysicsBody::Self() { return static_cast<BodyRecord&>(*this); }
// The downcast relies on a PhysicsBody being the base part of a BodyRecord; the protected
// constructor rules out a free-standing one.
const BodyRecord& PhysicsBody::Self() const { return static_cast<const BodyRecord&>(*this); }

BodyId PhysicsBody::Id() const { return Self().id; }
// Only the origin of OriginTransform(), by the same arithmetic (the product's
// origin is the centre-of-mass frame applied to the offset's), without the
// basis product that a position does not need.
Vec3 PhysicsBody::Position() const {
    const BodyRecord& b = Self();
    return ToVec3(b.rb->getCenterOfMassTransform()(b.originOffset.getOrigin()));
}
Quat PhysicsBody::Rotation() const { return Normalized(ToQuat(Self().OriginTransform().getRotation())); }

void PhysicsBody::GetPose(Vec3& position, Quat& rotation) const {
    const btTransform origin = Self().OriginTransform();
    position = ToVec3(origin.getOrigin());
    rotation = Normalized(ToQuat(origin.getRotation()));
}

// On false the outputs are untouched, so a caller can keep the pose it read last.
bool PhysicsBody::GetAwakePose(Vec3& position, Quat& rotation) const {
    if (IsSleeping()) return false;
    GetPose(position, rotation);
    return true;
}

void PhysicsBody::SetPosition(Vec3 position) {
    if (!IsFinite(position)) {
        Log::Error("physics: SetPosition: position is not finite");
        return;
    }
    SetOriginPose(Self(), position, Rotation());
}

// The origin stays put, so an off-centre centre of mass swings around it.
void PhysicsBody::SetRotation(Quat rotation) {
    if (!IsFinite(rotation)) {
        Log::Error("physics: SetRotation: rotation is not finite");
        return;
    }
    SetOriginPose(Self(), Position(), rotation);
}

void PhysicsBody::SetPose(Vec3 position, Quat rotation) {
    if (!IsFinite(position) || !IsFinite(rotation)) {
        Log::Error("physics: SetPose: pose is not finite");
        return;
    }
    SetOriginPose(Self(), position, rotation);
}

void PhysicsBody::MoveKinematic(Vec3 position, Quat rotation) {
    BodyRecord& b = Self();
    if (!IsFinite(position) || !IsFinite(rotation)) {
        Log::Error("physics: MoveKinematic: pose is not finite");
        return;
    }
    if (!b.kinematic) {
        Log::Error("physics: MoveKinematic: body {}:{} is not kinematic", b.id.index, b.id.generation);
        return;
    }
    // Only the current transform moves; Bullet turns the difference from the
    // last one into the body's velocity at the start of the step.
    b.rb->setWorldTransform(ToBt(position, Normalized(rotation)) * b.comOffset);
    // The triggers jump to the target pose at once, ahead of the step.
    b.SyncTriggers();
    b.core->aabbsDirty = true;
}

Vec3 PhysicsBody::Velocity() const { return ToVec3(Self().rb->getLinearVelocity()); }

// Sets the velocity of the centre of mass, which differs from the origin's when the body spins and
// the two points are apart. Kinematic bodies ignore it without a log line.
void PhysicsBody::SetVelocity(Vec3 velocity) {
    BodyRecord& b = Self();
    if (!IsFinite(velocity)) {
        Log::Error("physics: SetVelocity: velocity is not finite");
        return;
    }
    if (b.kinematic) return;
    b.rb->setLinearVelocity(ToBt(velocity));
    b.rb->activate(true);
}

Vec3 PhysicsBody::AngularVelocity() const { return ToVec3(Self().rb->getAngularVelocity()); }

void PhysicsBody::SetAngularVelocity(Vec3 angularVelocity) {
    BodyRecord& b = Self();
    if (!IsFinite(angularVelocity)) {
        Log::Error("physics: SetAngularVelocity: angular velocity is not finite");
        return;
    }
    if (b.kinematic || b.freezeRotation) return;
    b.rb->setAngularVelocity(ToBt(angularVelocity));
    b.rb->activate(true);
}

void PhysicsBody::AddForce(Vec3 force, ForceMode mode) {
    BodyRecord& b = Self();
    if (!IsFinite(force)) {
        Log::Error("physics: AddForce: force is not finite");
        return;
    }
    if (b.kinematic) return;
    SimBody& rb = *b.rb;
    const btVector3 f = ToBt(force);
    // Force and Acceleration add to what the next step integrates, while Impulse and
    // VelocityChange alter the velocity at once. For a mass of 2 and a value of 10, they give 5
    // m/s², 10 m/s², 5 m/s and 10 m/s.
    switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(f); break;
    case ForceMode::Acceleration: rb.applyCentralForce(f * b.mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f); break;
    }
    rb.activate(true);
}

void PhysicsBody::AddTorque(Vec3 torque, ForceMode mode) {
    BodyRecord& b = Self();
    if (!IsFinite(torque)) {
        Log::Error("physics: AddTorque: torque is not finite");
        return;
    }
    if (b.kinematic || b.freezeRotation) return;
    SimBody& rb = *b.rb;
    const btVector3 t = ToBt(torque);
    // Inertia in world axes, for the modes that ignore it.
    const btMatrix3x3& basis = rb.getCenterOfMassTransform().getBasis();
    // R · diag(I) · Rᵀ, with R the centre-of-mass basis, which already includes the principal
    // axes. For moments (1, 2, 3) and R a quarter turn about z, the moment about world x is 2.
    // Bullet later multiplies by the inverse, so the inertia cancels out.
    const btMatrix3x3 inertia = basis.scaled(ToBt(b.inertia)) * basis.transpose();
    switch (mode) {
    case ForceMode::Force: rb.applyTorque(t); break;
    case ForceMode::Acceleration: rb.applyTorque(inertia * t); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + t); break;
    }
    rb.activate(true);
}

void PhysicsBody::AddForceAtPosition(Vec3 force, Vec3 point, ForceMode mode) {
    BodyRecord& b = Self();
    if (!IsFinite(force) || !IsFinite(point)) {
        Log::Error("physics: AddForceAtPosition: force and point must be finite");
        return;
    }
    if (b.kinematic) return;
    SimBody& rb = *b.rb;
    // Bullet expects the lever arm from the centre of mass in world axes, not the world point
    // itself.
    const btVector3 arm = ToBt(point) - rb.getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: rb.applyForce(f, arm); break;
    case ForceMode::Acceleration: rb.applyForce(f * b.mass, arm); break;
    case ForceMode::Impulse: rb.applyImpulse(f, arm); break;
    // Scaled by mass so the linear change is exactly f, while the spin still depends on the
    // inertia. With mass 2, f (0, 3, 0) and arm (1, 0, 0), the impulse is (0, 6, 0) and its moment
    // (0, 0, 6). Frozen rotation discards the moment through the zero angular factor.
    case ForceMode::VelocityChange: rb.applyImpulse(f * b.mass, arm); break;
    }
    rb.activate(true);
}

Vec3 PhysicsBody::CenterOfMass() const { return ToVec3(Self().rb->getCenterOfMassPosition()); }
Vec3 PhysicsBody::InertiaTensor() const { return Self().inertia; }
Quat PhysicsBody::InertiaTensorRotation() const { return Normalized(ToQuat(Self().comOffset.getRotation())); }

float PhysicsBody::Mass() const { return Self().mass; }

void PhysicsBody::SetMass(float mass) {
    BodyRecord& b = Self();
    if (!IsFinite(mass) || mass <= 0.f) {
        Log::Error("physics: SetMass: mass {} must be positive", mass);
        return;
    }
    // Inertia is proportional to mass: going from 2 to 6 triples it. The old mass is needed here,
    // so it is overwritten afterwards, and it is above zero because both CreateBody and this check
    // demand it. The centre of mass does not move, so no Rebuild is needed.
    b.inertia *= mass / b.mass;
    b.mass = mass;
    b.ApplyMass();
    b.rb->activate(true);
}

float PhysicsBody::Drag() const { return Self().rb->drag; }

void PhysicsBody::SetDrag(float drag) {
    if (!NonNegative(drag)) {
        Log::Error("physics: SetDrag: drag {} must be finite and >= 0", drag);
        return;
    }
    Self().rb->drag = drag;
}

float PhysicsBody::AngularDrag() const { return Self().rb->angularDrag; }

void PhysicsBody::SetAngularDrag(float angularDrag) {
    if (!NonNegative(angularDrag)) {
        Log::Error("physics: SetAngularDrag: angular drag {} must be finite and >= 0", angularDrag);
        return;
    }
    Self().rb->angularDrag = angularDrag;
}

bool PhysicsBody::UseGravity() const { return Self().useGravity; }

void PhysicsBody::SetUseGravity(bool useGravity) {
    BodyRecord& b = Self();
    b.useGravity = useGravity;
    b.core->ApplyGravity(b);
    // A sleeping body would otherwise hang where it is after gravity changes.
    b.rb->activate(true);
}

bool PhysicsBody::IsKinematic() const { return Self().kinematic; }

void PhysicsBody::SetKinematic(bool kinematic) {
    BodyRecord& b = Self();
    if (b.kinematic == kinematic) return;
    b.kinematic = kinematic;
    // Cleared before Rebuild, which reads the velocities. In the other direction the body turns
    // dynamic with whatever velocity it has at that moment.
    if (kinematic) {
        b.rb->setLinearVelocity(btVector3(0, 0, 0));
        b.rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    b.core->Rebuild(b);
}

bool PhysicsBody::FreezeRotation() const { return Self().freezeRotation; }

void PhysicsBody::SetFreezeRotation(bool freeze) {
    BodyRecord& b = Self();
    b.freezeRotation = freeze;
    b.rb->setAngularFactor(freeze ? 0.f : 1.f);
    // The zero angular factor blocks new spin from torques but leaves existing spin running, so
    // that is cleared here.
    if (freeze) b.rb->setAngularVelocity(btVector3(0, 0, 0));
    b.rb->activate(true);
}

int PhysicsBody::SolverIterations() const { return Self().solverIterations; }

void PhysicsBody::SetSolverIterations(int iterations) {
    if (iterations < 1) {
        Log::Error("physics: SetSolverIterations: {} must be >= 1", iterations);
        return;
    }
    Self().solverIterations = iterations;
    UpdateJointIterations(Self());
}

int PhysicsBody::VelocitySolverIterations() const { return Self().velocityIterations; }

void PhysicsBody::SetVelocitySolverIterations(int iterations) {
    if (iterations < 0) {
        Log::Error("physics: SetVelocitySolverIterations: {} must be >= 0", iterations);
        return;
    }
    Self().velocityIterations = iterations;
    UpdateJointIterations(Self());
}

float PhysicsBody::MaxAngularVelocity() const { return Self().rb->maxAngularVelocity; }

void PhysicsBody::SetMaxAngularVelocity(float radiansPerSecond) {
    if (!NonNegative(radiansPerSecond)) {
        Log::Error("physics: SetMaxAngularVelocity: {} must be finite and >= 0", radiansPerSecond);
        return;
    }
    Self().rb->maxAngularVelocity = radiansPerSecond;
}

uint64_t PhysicsBody::UserData() const { return Self().userData; }
void PhysicsBody::SetUserData(uint64_t userData) { Self().userData = userData; }
bool PhysicsBody::IsSleeping() const { return Self().rb->getActivationState() == ISLAND_SLEEPING; }
void PhysicsBody::Sleep() {
    BodyRecord& b = Self();
    if (b.kinematic) return;
    b.rb->setLinearVelocity(btVector3(0, 0, 0));
    b.rb->setAngularVelocity(btVector3(0, 0, 0));
    // Forced, because the ordinary state setter refuses to leave DISABLE_DEACTIVATION, the state
    // of bodies in a world without sleep.
    b.rb->forceActivationState(ISLAND_SLEEPING);
}
void PhysicsBody::WakeUp() {
    BodyRecord& b = Self();
    // Sleep overwrote this state, and activate alone would leave the body merely active and free
    // to doze off. Restored first, it also survives the activate call below.
    if (!b.kinematic && !b.core->def.allowSleep) b.rb->forceActivationState(DISABLE_DEACTIVATION);
    b.rb->activate(true);
}

} // namespace kb
