/*
 * Implements the simulated world on top of Bullet: bodies, colliders, joints, stepping, events and
 * ray casts behind ids. The public methods look up a record, refuse bad input with a logged error
 * and leave the larger changes to Impl, whose Rebuild and Reapply take an object out of Bullet,
 * change it and put it back. Bullet's objects point back at the records, which is how filters,
 * contacts and casts find a collider. Step fills the event lists that the ForEach methods read.
 * Callers deal in origin poses while Bullet stores the centre-of-mass frame; comOffset converts
 * between them.
 */
#include "engine/physics/physics_world.h"

#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_shape.h"
#include "engine/physics/contact_tracker.h"
#include "engine/physics/drive_solver.h"
#include "engine/physics/joint_constraints.h"
#include "engine/physics/joint_frame.h"
#include "engine/physics/mass_properties.h"
#include "engine/physics/material_rule.h"
#include "engine/physics/sim_body.h"
#include "engine/physics/simulation_world.h"
#include "engine/physics/slot_pool.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>
#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <algorithm>
#include <cmath>

namespace kb {

namespace {

// What a Bullet collision object's user pointer points at.
constexpr int kBodyObject = 1;      // a SimBody; user pointer is its BodyRecord
constexpr int kColliderObject = 2;  // a static collider or a trigger on a body; user pointer is its ColliderRecord

// isfinite is false for NaN and for infinity, so both are refused; zero passes.
bool NonNegative(float f) { return std::isfinite(f) && f >= 0.f; }
bool DriveValid(const JointDrive& d) {
    // maximumForce may be infinite, unlike the spring and the damper, so it is tested for NaN and
    // sign instead of with NonNegative.
    return NonNegative(d.positionSpring) && NonNegative(d.positionDamper) && !std::isnan(d.maximumForce) && d.maximumForce >= 0.f;
}

struct BodyRecord;
struct JointRecord;

// One collider, with its live settings and Bullet shape. `serial` stands for creation order and
// decides which side of a pair is reported first. Bullet's user pointers and the body's lists hold
// this record's address, so it must not move while it lives.
struct ColliderRecord {
    ColliderId id;
    uint32_t serial = 0;
    BodyRecord* owner = nullptr;  // none for a static collider
    const PhysicsLayers* layers = nullptr;
    ColliderDef def;              // live settings (mesh data dropped once built)
    std::unique_ptr<BulletShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers on bodies
};

// One body. The Bullet body sits at the centre of mass, while callers speak of the origin;
// comOffset links the two. `solid` and `triggers` are derived from `colliders` by Rebuild, so code
// that adds or removes a collider has to call it afterwards.
struct BodyRecord {
    BodyId id;
    std::unique_ptr<SimBody> rb;
    std::unique_ptr<btCompoundShape> compound;  // when the body has no solid collider or several
    std::vector<ColliderRecord*> colliders;     // creation order
    std::vector<ColliderRecord*> solid;         // the compound's children, in order
    std::vector<ColliderRecord*> triggers;
    std::vector<JointRecord*> joints;           // joints on or connected to this body
    btTransform comOffset = btTransform::getIdentity();  // centre-of-mass frame in the origin frame
    Vec3 inertia{1.f};
    float mass = 1.f;
    bool useGravity = true;
    bool kinematic = false;
    bool freezeRotation = false;
    int solverIterations = 10;
    int velocityIterations = 1;
    uint64_t userData = 0;
    bool inWorld = false;

    // The centre-of-mass transform is origin * comOffset, so the inverse gives the origin back.
    // With a centre of mass at (0, 1, 0) and no rotation, a body whose centre is at (0, 6, 0) has
    // its origin at (0, 5, 0).
    btTransform OriginTransform() const { return rb->getCenterOfMassTransform() * comOffset.inverse(); }
    // The two counts are simply added: the defaults 10 and 1 give 11.
    int Iterations() const { return solverIterations + velocityIterations; }
};

// A joint between `body` and another body or the world. The start rotations are taken once in
// CreateJoint, because drive targets are measured from them. Both frames are relative to body
// origins, so a shifted centre of mass calls only for UpdateFrames. Each jointed body lists this
// record, and DestroyJoint has to clear it from both.
struct JointRecord {
    JointId id;
    uint32_t serial = 0;
    BodyRecord* body = nullptr;
    BodyRecord* connected = nullptr;  // none = the world
    DriveJointDef def;
    Quat frame = Identity();             // J
    Quat start = Identity();             // S: local or world start rotation of the body
    Quat connectedStart = Identity();    // the connected body's rotation when the joint was made
    btTransform frameOnBody = btTransform::getIdentity();       // in the body's origin frame
    btTransform frameOnConnected = btTransform::getIdentity();  // connected origin frame, or world
    std::unique_ptr<JointConstraints> constraints;
    bool broken = false;

    bool Breakable() const { return std::isfinite(def.breakForce) || std::isfinite(def.breakTorque); }
};

// Null for a static collider as well as for an object with neither tag, so null means that there
// is no body behind it.
BodyRecord* OwnerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return static_cast<BodyRecord*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(o->getUserPointer())->owner;
    return nullptr;
}

// The collider of a collision object; `child` is the compound child index Bullet reports.
ColliderRecord* ColliderOf(const btCollisionObject* o, int child) {
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
    // A body with one solid collider uses that shape directly, without a compound, so the child
    // index has no meaning there and is ignored.
    if (b->solid.size() == 1) return b->solid[0];
    // Covers -1, which callers pass when they have no child index; a compound then gives no
    // collider.
    if (child >= 0 && size_t(child) < b->solid.size()) return b->solid[size_t(child)];
    return nullptr;
}

// The collider behind a shape Bullet hands to a callback (a compound's child
// shape or an object's own shape); triangle meshes hand over a temporary
// triangle, so fall back to the object.
ColliderRecord* ColliderOf(const btCollisionObjectWrapper* w) {
    if (auto* c = static_cast<ColliderRecord*>(w->getCollisionShape()->getUserPointer())) return c;
    return ColliderOf(w->getCollisionObject(), -1);
}

// Bullet's hooks are process-wide function pointers; every world in the
// process shares these, which only read the records the objects point at.

// Compound bodies mix colliders of different materials: take them per child.
bool MixCompoundMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int, int) {
    const ColliderRecord* a = ColliderOf(w0);
    const ColliderRecord* b = ColliderOf(w1);
    if (a && b) {
        // The plain average of both materials: frictions 0.2 and 0.6 give 0.4. When a record is
        // missing, the values Bullet has already combined stay.
        cp.m_combinedFriction = (a->def.friction + b->def.friction) * 0.5f;
        cp.m_combinedRestitution = (a->def.bounciness + b->def.bounciness) * 0.5f;
    }
    return true;
}

// Compound children of layers that do not collide never make contacts.
bool ChildLayersCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const ColliderRecord*>(s0->getUserPointer());
    const auto* b = static_cast<const ColliderRecord*>(s1->getUserPointer());
    // The broadphase sees only the union of a body's layers, so single children have to be tested
    // here. A shape without a record is let through, as there is no layer to judge it by.
    return !a || !b || a->layers->Collides(a->def.layer, b->def.layer);
}

// Runs for each world that is made. The callback pointers get the same values every time, so a
// further world changes nothing in them.
void InstallBulletHooks() {
    InstallAveragedMaterialRule();
    gContactAddedCallback = &MixCompoundMaterials;
    gCompoundChildShapePairCallback = &ChildLayersCollide;
    gCompoundCompoundChildShapePairCallback = &ChildLayersCollide;
}

// Which broadphase pairs exist at all: layers through the proxies' group and
// mask (a body's are the union of its solid colliders'), never a body with
// itself, and between objects that are not dynamic only when a trigger can
// report a body entering it.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        // Both sides have to agree: the group of each must appear in the mask of the other.
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
        const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
        const BodyRecord* b0 = OwnerOf(o0);
        const BodyRecord* b1 = OwnerOf(o1);
        if (b0 && b0 == b1) return false;
        const bool dynamic = (b0 && !b0->kinematic) || (b1 && !b1->kinematic);
        const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
        // A kinematic body against a static wall makes no pair, but against a static trigger it
        // does. Two static colliders make none even if one is a trigger, since neither has a body.
        return dynamic || (trigger && (b0 || b1));
    }
};

// Ray hits on the layers of a mask; a compound body's children are checked
// one by one. The hits go into a buffer the world keeps, so that casting
// (enemies cast every frame) allocates nothing once the buffer has grown.
struct CastHit {
    ColliderRecord* collider = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
};

class RayHits final : public btCollisionWorld::RayResultCallback {
public:
    // `hits` belongs to the caller and is emptied here, so one buffer cannot serve two casts at
    // the same time.
    RayHits(uint32_t mask, bool closestOnly, std::vector<CastHit>& hits) : hits(hits), mask_(mask), closestOnly_(closestOnly) {
        hits.clear();
    }

    // A coarse test by object. A body's group joins the layers of its solid colliders, so a ray
    // for layer 3 may get through to a child on layer 1; addSingleResult then refuses that child.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return (uint32_t(proxy->m_collisionFilterGroup) & mask_) != 0;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        // For a compound Bullet puts the child's index into m_triangleIndex. Without shape info,
        // -1 says that there is none.
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = ColliderOf(r.m_collisionObject, child);
        // The shift binds before the `&`, so this reads the layer's bit: mask 8 with layer 3 gives
        // 1. Returning the fraction unchanged makes Bullet go on as if the refused collider were
        // not there.
        if (!c || !(mask_ >> c->def.layer & 1u)) return m_closestHitFraction;
        CastHit h;
        h.collider = c;
        h.fraction = r.m_hitFraction;
        // Depending on the shape, Bullet reports the normal in world axes or in the object's; the
        // latter is turned by the object's rotation.
        h.normal = normalInWorldSpace ? r.m_hitNormalLocal : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        if (closestOnly_) {
            if (hits.empty()) hits.push_back(h);
            else if (h.fraction < hits[0].fraction) hits[0] = h;
            // Lowering the fraction shortens the ray, so Bullet can skip what lies beyond the
            // nearest hit so far. When all hits are wanted it stays at 1 and nothing is cut off.
            m_closestHitFraction = hits[0].fraction;
        } else {
            hits.push_back(h);
        }
        // The base class's hasHit goes by this pointer.
        m_collisionObject = r.m_collisionObject;
        return m_closestHitFraction;
    }

    std::vector<CastHit>& hits;

private:
    uint32_t mask_;
    bool closestOnly_;
};

// A touch found in the manifolds, kept until the tracker says whether it is new.
struct TouchSource {
    ColliderRecord* a;
    ColliderRecord* b;
    // Borrowed from Bullet's dispatcher. It is read again within the same CollectContacts call,
    // before anything can change the manifolds.
    const btPersistentManifold* manifold;
    int point;
};

} // namespace

// Holds the Bullet world and the record pools. Methods that take an id look it up and log a bad
// one; those that take a record expect a live one. Code that moves or adds an object has to set
// aabbsDirty, or the next cast would test old bounds.
class PhysicsWorld::Impl {
public:
    explicit Impl(const PhysicsWorldDef& d)
        : def(d), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
        InstallBulletHooks();
        broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(ToBt(def.gravity));
        // A definition with fewer than one iteration is raised to 1, whereas SetSolverIterations
        // refuses such a value.
        world.getSolverInfo().m_numIterations = std::max(1, def.solverIterations);
        // Starting from the current version keeps the first Step from re-pairing everything when
        // the layer matrix has not been touched.
        seenMatrixVersion = layers.MatrixVersion();
    }

    ~Impl() {
        if (bodies.Count() || colliders.Count() || joints.Count())
            Log::Warning("physics: shutting down with {} bodies, {} colliders and {} joints still alive; freeing them",
                         bodies.Count(), colliders.Count(), joints.Count());
        // Joints go first because they refer to bodies. A body frees its own colliders, and the
        // last list is taken only after that, so it holds just the static ones.
        for (JointId j : joints.LiveIds()) DestroyJoint(j);
        for (BodyId b : bodies.LiveIds()) DestroyBody(b);
        for (ColliderId c : colliders.LiveIds()) DestroyCollider(c);
    }

    // --- lookups that report bad handles ----------------------------------------
    template <class Pool, class Id>
    static auto* Find(const Pool& pool, Id id, const char* what, const char* op) {
        // Callers only have to test the pointer, as the error is logged here under the name of the
        // public call. An empty id gets its own message, because it has no useful index to print.
        auto* r = pool.Get(id);
        if (!r) {
            if (!id) Log::Error("physics: {}: no {} given", op, what);
            else Log::Error("physics: {}: {} {}:{} no longer exists", op, what, id.index, id.generation);
        }
        return r;
    }
    BodyRecord* Body(BodyId id, const char* op) const { return Find(bodies, id, "body", op); }
    ColliderRecord* Collider(ColliderId id, const char* op) const { return Find(colliders, id, "collider", op); }
    JointRecord* Joint(JointId id, const char* op) const { return Find(joints, id, "joint", op); }

    // --- bodies -------------------------------------------------------------------
    BodyId CreateBody(const BodyDef& d) {
        // The checks all come before bodies.Add, so a refused definition leaves no half-made
        // record in the pool.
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
        b.id = id;
        b.mass = d.mass;
        b.useGravity = d.useGravity;
        b.kinematic = d.kinematic;
        b.freezeRotation = d.freezeRotation;
        b.solverIterations = d.solverIterations;
        b.velocityIterations = d.velocitySolverIterations;
        b.userData = d.userData;
        // Bullet needs a shape at construction, so the body starts with an empty compound that
        // Rebuild replaces.
        b.compound = std::make_unique<btCompoundShape>();
        btRigidBody::btRigidBodyConstructionInfo info(d.mass, nullptr, b.compound.get(), btVector3(1, 1, 1));
        b.rb = std::make_unique<SimBody>(info);
        // OwnerOf and ColliderOf read this pair: the index tells them which record type the
        // pointer may be cast to. Setting one without the other would make that cast wrong.
        b.rb->setUserPointer(&b);
        b.rb->setUserIndex(kBodyObject);
        b.rb->drag = d.drag;
        b.rb->angularDrag = d.angularDrag;
        b.rb->maxAngularVelocity = d.maxAngularVelocity;
        // comOffset is still the identity here, so this is the origin pose, which Rebuild reads
        // and keeps.
        b.rb->setCenterOfMassTransform(ToBt(d.position, Normalized(d.rotation)));
        Rebuild(b);
        // Velocities given for a kinematic body are ignored, as its motion comes from
        // MoveKinematic.
        if (!b.kinematic) {
            b.rb->setLinearVelocity(ToBt(d.velocity));
            b.rb->setAngularVelocity(b.freezeRotation ? btVector3(0, 0, 0) : ToBt(d.angularVelocity));
        }
        return id;
    }

    void DestroyBody(BodyId id) {
        BodyRecord* b = Body(id, "DestroyBody");
        if (!b) return;
        // Loops over a copy, because DestroyJoint erases the joint from this very list.
        for (JointRecord* j : std::vector<JointRecord*>(b->joints)) DestroyJoint(j->id);
        RemoveFromWorld(*b);
        std::erase(triggerBodies, b);
        // RemoveFromWorld has already taken the body and its triggers out of Bullet, so their
        // records can be freed. The body's own record goes last, since its lists are still being
        // read.
        for (ColliderRecord* c : b->colliders) colliders.Remove(c->id);
        bodies.Remove(id);
    }

    // Bodies resting on this one lose their contacts with it: wake them.
    void RemoveFromWorld(BodyRecord& b) {
        // A second call does nothing. Reapply and DestroyCollider rely on this: they take the body
        // out themselves, and Rebuild then calls this again.
        if (!b.inWorld) return;
        // Has to come before the removal, which discards the manifolds by which the neighbours are
        // found.
        WakeTouching(b.rb.get());
        world.removeRigidBody(b.rb.get());
        for (ColliderRecord* t : b.triggers) world.removeCollisionObject(t->object.get());
        b.inWorld = false;
    }

    // Puts the body back together after its colliders or kind changed: shape,
    // centre of mass, inertia, filters and joint frames. The origin pose and
    // the velocity of the body's points stay.
    void Rebuild(BodyRecord& b) {
        // Read before anything changes. comOffset and the body's transform are overwritten below,
        // and the old origin could not be worked out afterwards.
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
        // Only solid colliders are passed on, so a trigger does not shift the centre of mass or
        // add inertia.
        MassProperties mp = MassProperties::FromColliders(defs, b.mass);
        b.comOffset = ToBt(mp.center, mp.principal);
        b.inertia = mp.inertia;

        if (b.solid.size() == 1) {
            // The body gets its new shape before the old compound is freed, so it never points at
            // a deleted one. The other branch keeps the same order.
            b.rb->setCollisionShape(b.solid[0]->shape->Shape());
            b.compound.reset();
        } else {
            auto compound = std::make_unique<btCompoundShape>(true, int(b.solid.size()));
            const btTransform toCom = b.comOffset.inverse();
            // Children are placed relative to the centre of mass: without rotation, a collider at
            // (0, 2, 0) on a body with its centre at (0, 0.5, 0) goes in at (0, 1.5, 0). They are
            // added in the order of `solid`, because ColliderOf uses Bullet's child index on that
            // list.
            for (ColliderRecord* c : b.solid) compound->addChildShape(toCom * ToBt(c->def.position, c->def.rotation), c->shape->Shape());
            b.rb->setCollisionShape(compound.get());
            b.compound = std::move(compound);
        }
        int flags = b.rb->getCollisionFlags() & ~(btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK | btCollisionObject::CF_KINEMATIC_OBJECT);
        // Only a body with several solid colliders needs a material per contact. With one, the
        // friction and restitution set just below already are that collider's.
        if (b.solid.size() > 1) flags |= btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
        if (b.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        b.rb->setCollisionFlags(flags);
        if (!b.solid.empty()) {
            // The first solid collider's material stands for the body as a whole; on a compound,
            // MixCompoundMaterials replaces it for the single contact.
            b.rb->setFriction(b.solid[0]->def.friction);
            b.rb->setRestitution(b.solid[0]->def.bounciness);
        }
        ApplyMass(b);
        // DISABLE_DEACTIVATION keeps Bullet from putting the body to sleep. Kinematic bodies get
        // it whatever allowSleep says; the others start awake and may fall asleep if it is set.
        if (b.kinematic) b.rb->forceActivationState(DISABLE_DEACTIVATION);
        else b.rb->forceActivationState(def.allowSleep ? ACTIVE_TAG : DISABLE_DEACTIVATION);

        const btTransform com = origin * b.comOffset;
        // The origin stays where it was and the centre of mass moves to its new place relative to
        // it.
        b.rb->setCenterOfMassTransform(com);
        // Gives the new centre the velocity that this point of the body already had. Spinning at
        // (0, 0, 2) with the centre moved by (1, 0, 0), the body gains (0, 2, 0); keeping plain
        // `v` would alter its motion.
        if (!b.kinematic) b.rb->setLinearVelocity(v + w.cross(com.getOrigin() - oldCom));

        uint32_t group = 0, mask = 0;
        // Solid colliders on layers 0 and 3 give group 9, bits 0 and 3. Without any, group and
        // mask stay 0 and the body itself pairs with nothing, while its triggers are added below
        // with filters of their own.
        for (ColliderRecord* c : b.solid) {
            group |= 1u << c->def.layer;
            mask |= layers.CollisionMask(c->def.layer);
        }
        world.addRigidBody(b.rb.get(), int(group), int(mask));
        // Follows addRigidBody because Bullet may give a body the world's gravity when it is
        // added, which would undo useGravity = false.
        ApplyGravity(b);
        for (ColliderRecord* t : b.triggers) {
            t->object->setWorldTransform(origin * ToBt(t->def.position, t->def.rotation));
            world.addCollisionObject(t->object.get(), int(1u << t->def.layer), int(layers.CollisionMask(t->def.layer)));
        }
        b.inWorld = true;
        // Erasing first keeps the body from being listed twice when it is rebuilt, and drops it
        // once its last trigger is gone.
        std::erase(triggerBodies, &b);
        if (!b.triggers.empty()) triggerBodies.push_back(&b);
        // Bullet's side of a joint is relative to the centre of mass, which may just have moved.
        for (JointRecord* j : b.joints) UpdateFrames(*j);
        aabbsDirty = true;
    }

    // Bullet takes mass 0 to mean that nothing can push the body, so a kinematic one gets that
    // while b.mass keeps the real value for a return to dynamic.
    void ApplyMass(BodyRecord& b) {
        if (b.kinematic) {
            b.rb->setMassProps(0, btVector3(0, 0, 0));
        } else {
            b.rb->setMassProps(b.mass, ToBt(b.inertia));
        }
        // A factor of 0 cancels every torque and contact spin; the inertia itself stays as it is,
        // so freezing can be undone.
        b.rb->setAngularFactor(b.freezeRotation ? 0.f : 1.f);
        b.rb->updateInertiaTensor();
    }

    void ApplyGravity(BodyRecord& b) {
        const bool on = b.useGravity && !b.kinematic;
        int flags = b.rb->getFlags();
        // The flag stops Bullet from handing the body the world's gravity by itself. Without it, a
        // later change of world gravity would reach bodies that have theirs switched off.
        b.rb->setFlags(on ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
        b.rb->setGravity(on ? ToBt(def.gravity) : btVector3(0, 0, 0));
    }

    // Teleports the body and wakes it. Velocities are left alone, so a falling body goes on
    // falling at the same speed from its new place.
    void SetOriginPose(BodyRecord& b, Vec3 position, Quat rotation) {
        b.rb->setCenterOfMassTransform(ToBt(position, Normalized(rotation)) * b.comOffset);
        b.rb->activate(true);
        SyncTriggers(b);
        aabbsDirty = true;
    }

    // Triggers on a body are separate Bullet objects and do not follow it by themselves, so code
    // that moves the body calls this afterwards.
    void SyncTriggers(BodyRecord& b) {
        if (b.triggers.empty()) return;
        const btTransform origin = b.OriginTransform();
        for (ColliderRecord* t : b.triggers) t->object->setWorldTransform(origin * ToBt(t->def.position, t->def.rotation));
    }

    void WakeTouching(const btCollisionObject* o) {
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            // Picks the other side of the manifold, or null when `o` is on neither side.
            const btCollisionObject* other = m->getBody0() == o ? m->getBody1() : m->getBody1() == o ? m->getBody0() : nullptr;
            if (other) const_cast<btCollisionObject*>(other)->activate(true);
        }
    }

    void UpdateJointIterations(BodyRecord& b) {
        for (JointRecord* j : b.joints) j->constraints->SetIterations(JointIterations(*j));
    }

    static int JointIterations(const JointRecord& j) {
        // A joint runs with the higher of its bodies' sums: 10 + 1 against 20 + 1 gives 21. The
        // world side counts as 0.
        return std::max(j.body->Iterations(), j.connected ? j.connected->Iterations() : 0);
    }

    // --- colliders ----------------------------------------------------------------
    ColliderId CreateCollider(BodyId bodyId, const ColliderDef& d) {
        BodyRecord* b = nullptr;
        if (bodyId) {
            b = Body(bodyId, "CreateCollider");
            if (!b) return {};
        }
        // Problem returns its complaint as text. It is asked before colliders.Add, so a refused
        // definition leaves no record, and it is told whether the collider goes on a body.
        if (std::string problem = BulletShape::Problem(d, b != nullptr); !problem.empty()) {
            Log::Error("physics: CreateCollider: {}", problem);
            return {};
        }
        ColliderId id = colliders.Add();
        ColliderRecord& c = *colliders.Get(id);
        c.id = id;
        c.serial = colliders.Serial(id);
        c.owner = b;
        c.layers = &layers;
        c.def = d;
        c.def.rotation = Normalized(d.rotation);
        // Built from the caller's definition, as the copy's triangle data is cleared just below.
        // Later rebuilds reuse this shape, so the lists would only take up memory.
        c.shape = BulletShape::Make(d);
        // ColliderOf and ChildLayersCollide get from a shape back to its collider through this
        // pointer.
        c.shape->Shape()->setUserPointer(&c);
        c.def.vertices.clear();
        c.def.indices.clear();
        // A solid collider on a body needs no Bullet object of its own, because its shape becomes
        // part of the body's.
        if (!b || d.trigger) MakeObject(c);
        if (b) {
            b->colliders.push_back(&c);
            Rebuild(*b);
        } else {
            AddStatic(c);
        }
        return id;
    }

    void MakeObject(ColliderRecord& c) {
        c.object = std::make_unique<btCollisionObject>();
        c.object->setCollisionShape(c.shape->Shape());
        c.object->setUserPointer(&c);
        c.object->setUserIndex(kColliderObject);
        ApplyObjectSettings(c);
    }

    void ApplyObjectSettings(ColliderRecord& c) {
        // A trigger on a body moves with it and is therefore flagged kinematic; an object without
        // a body is static.
        int flags = c.owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
        // Bullet still finds contact points for such an object, and trigger events are read from
        // these, but nothing is pushed.
        if (c.def.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.object->setCollisionFlags(flags);
        c.object->setFriction(c.def.friction);
        c.object->setRestitution(c.def.bounciness);
        // A trigger riding on a body must notice entries while its body sleeps;
        // static colliders sleep so resting bodies on them cost nothing.
        c.object->forceActivationState(c.owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    }

    void AddStatic(ColliderRecord& c) {
        // Without a body, the definition's position and rotation are world coordinates.
        c.object->setWorldTransform(ToBt(c.def.position, c.def.rotation));
        world.addCollisionObject(c.object.get(), int(1u << c.def.layer), int(layers.CollisionMask(c.def.layer)));
        aabbsDirty = true;
    }

    void RemoveStatic(ColliderRecord& c) {
        // Bodies resting on the collider have to notice that it is gone, so they are woken while
        // its manifolds still exist.
        WakeTouching(c.object.get());
        world.removeCollisionObject(c.object.get());
    }

    void DestroyCollider(ColliderId id) {
        ColliderRecord* c = Collider(id, "DestroyCollider");
        if (!c) return;
        if (BodyRecord* b = c->owner) {
            // The body leaves Bullet while this collider is still listed, so that a trigger's
            // object is taken out too. The record is freed last, once Rebuild has let go of its
            // shape.
            RemoveFromWorld(*b);
            std::erase(b->colliders, c);
            Rebuild(*b);
        } else {
            RemoveStatic(*c);
        }
        colliders.Remove(id);
    }

    // Applies a changed collider setting: bodies are rebuilt, static colliders re-added.
    void Reapply(ColliderRecord& c) {
        if (BodyRecord* b = c.owner) {
            RemoveFromWorld(*b);
            // The object may only be freed when it is out of the world, hence the removal above. A
            // collider that became solid drops its object, one that became a trigger gets one, and
            // a trigger that stayed so takes the new settings.
            if (!c.def.trigger) c.object.reset();
            else if (!c.object) MakeObject(c);
            else ApplyObjectSettings(c);
            Rebuild(*b);
        } else {
            // Bullet sorts objects into pairs by the filter given when they are added, so a
            // changed layer takes effect only through removal and a fresh add.
            RemoveStatic(c);
            ApplyObjectSettings(c);
            AddStatic(c);
        }
    }

    // --- joints -------------------------------------------------------------------
    static bool LimitsValid(const DriveJointDef& d) {
        // The two X limits may be negative, the other limits may not.
        return NonNegative(d.linearLimit) && IsFinite(d.lowAngularXLimit) && IsFinite(d.highAngularXLimit) &&
               NonNegative(d.angularYLimit) && NonNegative(d.angularZLimit);
    }

    JointId CreateJoint(BodyId bodyId, const DriveJointDef& d) {
        BodyRecord* b = Body(bodyId, "CreateJoint");
        if (!b) return {};
        BodyRecord* connected = nullptr;
        if (d.connectedBody) {
            if (d.connectedBody == bodyId) {
                Log::Error("physics: CreateJoint: body {}:{} cannot be jointed to itself", bodyId.index, bodyId.generation);
                return {};
            }
            connected = Body(d.connectedBody, "CreateJoint (connected body)");
            if (!connected) return {};
        }
        // Break thresholds may be infinite, which means that the joint does not break, so they are
        // tested only for NaN and sign.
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
        JointRecord& j = *joints.Get(id);
        j.id = id;
        j.serial = joints.Serial(id);
        j.body = b;
        j.connected = connected;
        j.def = d;
        j.def.targetRotation = Normalized(d.targetRotation);

        const btTransform bodyOrigin = b->OriginTransform();
        // For a joint to the world the connected frame is the identity, so its local coordinates
        // are world coordinates.
        const btTransform connectedOrigin = connected ? connected->OriginTransform() : btTransform::getIdentity();
        const Quat bodyRotation = ToQuat(bodyOrigin.getRotation());
        j.connectedStart = ToQuat(connectedOrigin.getRotation());
        j.frame = JointFrameRotation(d.axis, d.secondaryAxis);
        // In world space mode the axes are world directions; undoing the body's rotation expresses
        // them in its own frame, where the frame has to be stored to turn with it.
        const Quat frameOnBody = d.configuredInWorldSpace ? Inverse(bodyRotation) * j.frame : j.frame;
        j.frameOnBody = ToBt(d.anchor, frameOnBody);
        const btTransform jointInWorld = bodyOrigin * j.frameOnBody;
        // Places the connected anchor where the body's anchor is now, so the joint starts without
        // a pull. A body at (0, 5, 0) without rotation and with anchor (0, 1, 0), joined to the
        // world, gives (0, 6, 0).
        if (d.autoConfigureConnectedAnchor) j.def.connectedAnchor = ToVec3(connectedOrigin.inverse() * jointInWorld.getOrigin());
        // The connected side takes over the joint's present rotation, so the two frames start out
        // aligned and angles are measured from the pose at creation.
        j.frameOnConnected = btTransform(connectedOrigin.getRotation().inverse() * jointInWorld.getRotation(), ToBt(j.def.connectedAnchor));
        // World rotation in world space mode, else the rotation relative to the connected body;
        // ApplyDrive picks its formula by the same flag.
        j.start = d.configuredInWorldSpace ? bodyRotation : Inverse(j.connectedStart) * bodyRotation;

        // Bullet constraints want two bodies, so a joint to the world uses Bullet's shared fixed
        // body as its second one.
        j.constraints = std::make_unique<JointConstraints>(world, *b->rb, connected ? *connected->rb : btTypedConstraint::getFixedBody(), d.enableCollision);
        b->joints.push_back(&j);
        if (connected) connected->joints.push_back(&j);
        UpdateFrames(j);
        j.constraints->SetLimits(j.def);
        ApplyDrive(j);
        j.constraints->SetIterations(JointIterations(j));
        UpdateBreakable(j);
        if (connected && !d.enableCollision) ForgetContacts(*b, *connected);
        WakeJoint(j);
        return id;
    }

    // Contacts made before the joint switched collisions off would linger in
    // Bullet's cache; drop them so the bodies stop pushing each other at once.
    void ForgetContacts(BodyRecord& a, BodyRecord& b) {
        btOverlappingPairCache* cache = broadphase.getOverlappingPairCache();
        // No pair exists while the bounds of the two bodies are apart, and then there is nothing
        // to drop.
        if (btBroadphasePair* pair = cache->findPair(a.rb->getBroadphaseHandle(), b.rb->getBroadphaseHandle()))
            cache->cleanOverlappingPair(*pair, &dispatcher);
    }

    void UpdateFrames(JointRecord& j) {
        // The record keeps frames relative to the origin, the constraint wants them relative to
        // the centre of mass. An anchor at (0, 1, 0) with the centre at (0, 0.25, 0) and no
        // rotation becomes (0, 0.75, 0).
        const btTransform onBody = j.body->comOffset.inverse() * j.frameOnBody;
        const btTransform onConnected = j.connected ? j.connected->comOffset.inverse() * j.frameOnConnected : j.frameOnConnected;
        // Multiplied onto a centre-of-mass rotation, these give the origin's rotation, which is
        // what the drive goal is expressed in.
        const btQuaternion bodyOrigin = j.body->comOffset.getRotation().inverse();
        const btQuaternion connectedOrigin = j.connected ? j.connected->comOffset.getRotation().inverse() : btQuaternion::getIdentity();
        j.constraints->SetFrames(onBody, onConnected, bodyOrigin, connectedOrigin);
    }

    void ApplyDrive(JointRecord& j) {
        const DriveJointDef& d = j.def;
        Quat goal;
        btVector3 twist;
        if (d.configuredInWorldSpace) {
            // The goal is worked out in world axes and then taken into the frame the connected
            // body had at creation. In the other mode `start` is relative to that body already, so
            // no such step is needed.
            goal = Inverse(j.connectedStart) * WorldDriveGoal(j.start, j.frame, d.targetRotation);
            twist = ToBt(Inverse(j.connectedStart) * SafeNormalize(d.axis));
        } else {
            goal = LocalDriveGoal(j.start, j.frame, d.targetRotation);
            twist = ToBt(SafeNormalize(d.axis));
        }
        // Products of quaternions drift away from unit length, so the goal is normalised before it
        // is handed over.
        j.constraints->SetDrive(d, ToBt(Normalized(goal)), twist, d.configuredInWorldSpace);
    }

    void UpdateBreakable(JointRecord& j) {
        // Taking the joint out first means that a second call cannot list it twice, and that one
        // made unbreakable or broken simply stays out.
        std::erase(breakable, &j);
        j.constraints->SetMeasureLoads(!j.broken && j.Breakable());
        if (j.broken || !j.Breakable()) return;
        // Keeps the list in creation order even when a threshold is set long after the joint was
        // made, so CheckBreaks reports breaks in that order.
        auto at = std::lower_bound(breakable.begin(), breakable.end(), &j, [](const JointRecord* a, const JointRecord* b) { return a->serial < b->serial; });
        breakable.insert(at, &j);
    }

    void WakeJoint(JointRecord& j) {
        j.body->rb->activate(true);
        if (j.connected) j.connected->rb->activate(true);
    }

    void DestroyJoint(JointId id) {
        JointRecord* j = Joint(id, "DestroyJoint");
        if (!j) return;
        // A body held up by the joint may be asleep and would stay hanging in place once the joint
        // is gone.
        WakeJoint(*j);
        std::erase(breakable, j);
        std::erase(j->body->joints, j);
        if (j->connected) std::erase(j->connected->joints, j);
        j->constraints.reset();
        joints.Remove(id);
    }

    // A joint setting changed: limits and drive follow, bodies wake.
    void JointChanged(JointRecord& j) {
        // A broken joint has been detached; giving it limits again could make it hold once more,
        // so its changed settings are only stored.
        if (!j.broken) j.constraints->SetLimits(j.def);
        UpdateFrames(j);
        ApplyDrive(j);
        WakeJoint(j);
    }

    // --- step ---------------------------------------------------------------------
    void Step(float dt) {
        if (!IsFinite(dt) || dt <= 0.f) {
            Log::Error("physics: Step: time step {} must be positive", dt);
            return;
        }
        // A change to the layer matrix only raises its version. Comparing it here applies any
        // number of changes at once, before the step needs the new pairs.
        if (layers.MatrixVersion() != seenMatrixVersion) Repair();
        // The lists describe one step only. A time step refused above returns before this, so the
        // events of the last real step remain readable.
        contactEvents.clear();
        triggerEvents.clear();
        breakEvents.clear();
        world.Step(dt);
        if (int bad = world.NonFiniteBodiesLastStep())
            Log::Error("physics: Step: {} bodies got a non-finite velocity and were stopped", bad);
        // The step moved the bodies but not the separate objects of their triggers.
        for (BodyRecord* b : triggerBodies) SyncTriggers(*b);
        CollectContacts();
        CheckBreaks();
        aabbsDirty = true;
    }

    // The layer matrix changed: every object takes its new filter and is re-paired.
    void Repair() {
        seenMatrixVersion = layers.MatrixVersion();
        // Rebuild adds a body's triggers again as well, which is why the loop below handles only
        // colliders without a body.
        bodies.ForEach([&](BodyRecord& b) { Rebuild(b); });
        colliders.ForEach([&](ColliderRecord& c) {
            if (!c.owner) {
                world.removeCollisionObject(c.object.get());
                AddStatic(c);
            }
        });
    }

    void CollectContacts() {
        touches.clear();
        sources.clear();
        for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            // A pair touches while Bullet keeps a contact point for it: from
            // the step its surfaces come within Bullet's contact distance (2 cm),
            // so the step of the impact reports the speed of the impact.
            for (int p = 0; p < m->getNumContacts(); ++p) {
                const btManifoldPoint& pt = m->getContactPoint(p);
                ColliderRecord* a = ColliderOf(o0, pt.m_index0);
                ColliderRecord* b = ColliderOf(o1, pt.m_index1);
                // A contact whose collider cannot be told is skipped, as is one between a collider
                // and itself.
                if (!a || !b || a == b) continue;
                // A touch carries an index and not a pointer, because `sources` may reallocate
                // while it grows.
                touches.push_back({ContactTracker::Key(a->serial, b->serial), uint32_t(sources.size())});
                sources.push_back({a, b, m, p});
            }
        }
        // Only the touches the tracker hands back become events; the index leads from each to its
        // pair and manifold point.
        for (const ContactTracker::Touch& t : tracker.Update(touches)) {
            const TouchSource& s = sources[t.source];
            // Report the earlier-made collider first.
            const bool flip = s.a->serial > s.b->serial;
            ColliderRecord* first = flip ? s.b : s.a;
            ColliderRecord* second = flip ? s.a : s.b;
            if (first->def.trigger || second->def.trigger) {
                // Two triggers that meet each get an event of their own. The `continue` below
                // keeps a pair with a trigger from being reported as a contact as well.
                if (first->def.trigger) triggerEvents.push_back({BodyOf(first), first->id, BodyOf(second), second->id});
                if (second->def.trigger) triggerEvents.push_back({BodyOf(second), second->id, BodyOf(first), first->id});
                continue;
            }
            const btManifoldPoint& pt = s.manifold->getContactPoint(s.point);
            // Bullet keeps one point on each surface; the middle is reported, so both sides get
            // the same point.
            const btVector3 point = (pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f;
            // normalWorldOnB points from the manifold's body 1 towards body 0.
            const btVector3 towardsA = flip ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB;
            // The velocity of the first collider as seen from the second, at the contact point.
            const btVector3 relative = VelocityAt(first, point) - VelocityAt(second, point);
            // Each side gets its own event with mirrored vectors. If the first collider falls at
            // (0, -3, 0) onto a static floor, its event has normal (0, 1, 0) and relative velocity
            // (0, -3, 0), and the floor's has (0, -1, 0) and (0, 3, 0).
            contactEvents.push_back({BodyOf(first), first->id, BodyOf(second), second->id, ToVec3(point), ToVec3(towardsA), ToVec3(relative)});
            contactEvents.push_back({BodyOf(second), second->id, BodyOf(first), first->id, ToVec3(point), ToVec3(-towardsA), ToVec3(-relative)});
        }
    }

    static BodyId BodyOf(const ColliderRecord* c) { return c->owner ? c->owner->id : BodyId{}; }

    static btVector3 VelocityAt(const ColliderRecord* c, const btVector3& point) {
        if (!c->owner) return btVector3(0, 0, 0);
        const SimBody& rb = *c->owner->rb;
        const bool kinematic = c->owner->kinematic;
        // By now the solver has changed a dynamic body's velocity, so the one kept from the start
        // of the step is used. A kinematic body is not changed by contacts, so its current one
        // serves.
        const btVector3 v = kinematic ? rb.getLinearVelocity() : rb.stepStartLinearVelocity;
        const btVector3 w = kinematic ? rb.getAngularVelocity() : rb.stepStartAngularVelocity;
        // Adds the speed due to spin: turning at (0, 0, 2), a point 1 m along x from the centre
        // moves by a further (0, 2, 0).
        return v + w.cross(point - rb.getCenterOfMassPosition());
    }

    void CheckBreaks() {
        // Loops over a copy, since UpdateBreakable takes a broken joint out of the list.
        for (JointRecord* j : std::vector<JointRecord*>(breakable)) {
            float force = 0.f, torque = 0.f;
            j->constraints->Loads(force, torque);
            // A load equal to the threshold still holds: with a break force of 100, 100 passes and
            // 100.5 breaks the joint. An infinite threshold is not exceeded by any finite load.
            if (force <= j->def.breakForce && torque <= j->def.breakTorque) continue;
            // The record stays in the pool, so the id remains valid and IsBroken answers true
            // until DestroyJoint is called.
            j->broken = true;
            j->constraints->Detach();
            UpdateBreakable(*j);
            WakeJoint(*j);
            breakEvents.push_back({j->id, j->body->id, force, torque});
        }
    }

    // --- casts --------------------------------------------------------------------
    /// The hits nearest first, in a buffer reused by the next cast.
    const std::vector<RaycastHit>& Cast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask, bool closestOnly, const char* op) {
        // The result refers to this one buffer and the next cast overwrites it, so Raycast and
        // RaycastAll hand out copies.
        std::vector<RaycastHit>& out = castOut;
        out.clear();
        if (!IsFinite(origin) || !IsFinite(direction) || std::isnan(maxDistance)) {
            Log::Error("physics: {}: origin, direction and distance must not be NaN", op);
            return out;
        }
        // Unit length makes the ray parameter a distance in metres; the clipping and the reported
        // distances below depend on it.
        const Vec3 dir = SafeNormalize(direction);
        if (SqrMagnitude(dir) == 0.f) {
            Log::Error("physics: {}: the direction is zero", op);
            return out;
        }
        // Refused without an error, unlike the cases above: a ray without length just hits
        // nothing.
        if (maxDistance <= 0.f) return out;
        // Moves only mark the bounds as old. Refreshing them here costs one update for any number
        // of changes, and none for further casts until something moves.
        if (aabbsDirty) {
            world.updateAabbs();
            aabbsDirty = false;
        }
        // Clip the ray to the bounds of everything in the world, so an
        // unlimited ray stays a short, precise segment.
        btVector3 lo, hi;
        broadphase.getBroadphaseAabb(lo, hi);
        float near = 0.f, far = maxDistance;
        for (int axis = 0; axis < 3; ++axis) {
            const float pad = 1.f;
            const float o = origin[axis], dd = dir[axis];
            const float a = float(lo[axis]) - pad, b = float(hi[axis]) + pad;
            // A ray parallel to these two faces would be divided by almost zero. It either misses
            // the bounds altogether or is not limited by this axis.
            if (std::abs(dd) < 1e-12f) {
                if (o < a || o > b) return out;
                continue;
            }
            // Distances at which the ray crosses the two faces. For padded bounds of -1 to 11 in
            // y, a ray from y = 20 straight down gives 21 and 9, which are swapped so that `near`
            // becomes 9 and `far` at most 21.
            float t0 = (a - o) / dd, t1 = (b - o) / dd;
            if (t0 > t1) std::swap(t0, t1);
            near = std::max(near, t0);
            far = std::min(far, t1);
        }
        // The ray passes by the bounds, points away from them or ends before it reaches them.
        if (far <= near) return out;
        // The segment starts at the origin and not at `near`, so the fractions Bullet returns
        // refer to the whole length `far`.
        const btVector3 from = ToBt(origin), to = ToBt(origin + dir * far);
        RayHits hits(mask, closestOnly, castHits);
        world.rayTest(from, to, hits);
        for (const CastHit& h : castHits) {
            RaycastHit r;
            // A fraction of 0.5 on a ray clipped to 21 m is a hit at 10.5 m.
            r.distance = float(h.fraction) * far;
            r.point = origin + dir * r.distance;
            r.normal = SafeNormalize(ToVec3(h.normal));
            r.collider = h.collider->id;
            r.body = BodyOf(h.collider);
            out.push_back(r);
        }
        // Bullet reports hits in no useful order. The sort is not stable, so hits at the same
        // distance may come in either order.
        std::sort(out.begin(), out.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
        return out;
    }

    std::vector<CastHit> castHits;    ///< Cast's buffers, kept between casts
    std::vector<RaycastHit> castOut;
    PhysicsWorldDef def;
    PhysicsLayers layers;
    uint64_t seenMatrixVersion = 0;
    // From here down to `world` the order matters: members are built downwards and destroyed
    // upwards, and Bullet keeps pointers to the filter, configuration, dispatcher, broadphase and
    // solver for as long as the world exists.
    PairFilter filter;
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher;
    btDbvtBroadphase broadphase;
    DriveSolver solver;
    SimulationWorld world;
    SlotPool<BodyRecord, BodyTag> bodies;
    SlotPool<ColliderRecord, ColliderTag> colliders;
    SlotPool<JointRecord, JointTag> joints;
    std::vector<JointRecord*> breakable;     // creation order
    std::vector<BodyRecord*> triggerBodies;  // bodies carrying trigger colliders
    ContactTracker tracker;
    std::vector<ContactTracker::Touch> touches;
    std::vector<TouchSource> sources;
    std::vector<ContactBegin> contactEvents;
    std::vector<TriggerEnter> triggerEvents;
    std::vector<JointBreak> breakEvents;
    // Set when objects move or are added; cleared by Cast once it has refreshed the bounds.
    bool aabbsDirty = false;
};

} // namespace kb

namespace kb {

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) : impl_(std::make_unique<Impl>(def)) {}
PhysicsWorld::~PhysicsWorld() = default;

// --- world ------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) { impl_->Step(dt); }
// A stored setting for whoever drives the world. Step works with the time it is given and does not
// read this.
float PhysicsWorld::FixedStep() const { return impl_->def.fixedStep; }

void PhysicsWorld::SetFixedStep(float seconds) {
    if (!IsFinite(seconds) || seconds <= 0.f) {
        Log::Error("physics: SetFixedStep: step {} must be positive", seconds);
        return;
    }
    impl_->def.fixedStep = seconds;
}

Vec3 PhysicsWorld::Gravity() const { return impl_->def.gravity; }

void PhysicsWorld::SetGravity(Vec3 gravity) {
    if (!IsFinite(gravity)) {
        Log::Error("physics: SetGravity: gravity must be finite");
        return;
    }
    impl_->def.gravity = gravity;
    impl_->world.setGravity(ToBt(gravity));
    // Goes through the bodies one by one so that each keeps its own useGravity choice, and
    // kinematic ones stay without gravity.
    impl_->bodies.ForEach([&](BodyRecord& b) { impl_->ApplyGravity(b); });
}

int PhysicsWorld::SolverIterations() const { return impl_->world.getSolverInfo().m_numIterations; }

void PhysicsWorld::SetSolverIterations(int iterations) {
    if (iterations < 1) {
        Log::Error("physics: SetSolverIterations: {} must be >= 1", iterations);
        return;
    }
    // Kept in both places: the definition records the setting, and the solver reads its own copy.
    impl_->def.solverIterations = iterations;
    impl_->world.getSolverInfo().m_numIterations = iterations;
}

PhysicsLayers& PhysicsWorld::Layers() { return impl_->layers; }
const PhysicsLayers& PhysicsWorld::Layers() const { return impl_->layers; }
size_t PhysicsWorld::BodyCount() const { return impl_->bodies.Count(); }
size_t PhysicsWorld::ColliderCount() const { return impl_->colliders.Count(); }
size_t PhysicsWorld::JointCount() const { return impl_->joints.Count(); }

// --- bodies -------------------------------------------------------------------------

BodyId PhysicsWorld::CreateBody(const BodyDef& def) { return impl_->CreateBody(def); }
void PhysicsWorld::DestroyBody(BodyId body) { impl_->DestroyBody(body); }
bool PhysicsWorld::IsValid(BodyId body) const { return impl_->bodies.Get(body) != nullptr; }

// Returns the origin, not the centre of mass. With a bad id the getters log an error and return a
// neutral value, here the zero vector.
Vec3 PhysicsWorld::GetPosition(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetPosition");
    return b ? ToVec3(b->OriginTransform().getOrigin()) : Vec3(0.f);
}

Quat PhysicsWorld::GetRotation(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetRotation");
    return b ? Normalized(ToQuat(b->OriginTransform().getRotation())) : Identity();
}

void PhysicsWorld::SetPosition(BodyId body, Vec3 position) {
    BodyRecord* b = impl_->Body(body, "SetPosition");
    if (!b) return;
    if (!IsFinite(position)) {
        Log::Error("physics: SetPosition: position is not finite");
        return;
    }
    // SetOriginPose wants a whole pose, so the present rotation is read back and passed along.
    impl_->SetOriginPose(*b, position, GetRotation(body));
}

void PhysicsWorld::SetRotation(BodyId body, Quat rotation) {
    BodyRecord* b = impl_->Body(body, "SetRotation");
    if (!b) return;
    if (!IsFinite(rotation)) {
        Log::Error("physics: SetRotation: rotation is not finite");
        return;
    }
    // The body turns about its origin, so its centre of mass moves when the two do not coincide.
    impl_->SetOriginPose(*b, GetPosition(body), rotation);
}

void PhysicsWorld::SetPose(BodyId body, Vec3 position, Quat rotation) {
    BodyRecord* b = impl_->Body(body, "SetPose");
    if (!b) return;
    if (!IsFinite(position) || !IsFinite(rotation)) {
        Log::Error("physics: SetPose: pose is not finite");
        return;
    }
    impl_->SetOriginPose(*b, position, rotation);
}

// Unlike SetPose, this counts as motion: a move of 0.1 m before a step of 0.02 s gives the body 5
// m/s, with which it pushes what it meets.
void PhysicsWorld::MoveKinematic(BodyId body, Vec3 position, Quat rotation) {
    BodyRecord* b = impl_->Body(body, "MoveKinematic");
    if (!b) return;
    if (!IsFinite(position) || !IsFinite(rotation)) {
        Log::Error("physics: MoveKinematic: pose is not finite");
        return;
    }
    if (!b->kinematic) {
        Log::Error("physics: MoveKinematic: body {}:{} is not kinematic", body.index, body.generation);
        return;
    }
    // Only the current transform moves; Bullet turns the difference from the
    // last one into the body's velocity at the start of the step.
    b->rb->setWorldTransform(ToBt(position, Normalized(rotation)) * b->comOffset);
    // The body's triggers are separate objects and are put at the target pose right away.
    impl_->SyncTriggers(*b);
    impl_->aabbsDirty = true;
}

Vec3 PhysicsWorld::GetVelocity(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetVelocity");
    return b ? ToVec3(b->rb->getLinearVelocity()) : Vec3(0.f);
}

void PhysicsWorld::SetVelocity(BodyId body, Vec3 velocity) {
    BodyRecord* b = impl_->Body(body, "SetVelocity");
    if (!b) return;
    if (!IsFinite(velocity)) {
        Log::Error("physics: SetVelocity: velocity is not finite");
        return;
    }
    // Silently ignored, since a kinematic body's velocity follows from its moves.
    if (b->kinematic) return;
    b->rb->setLinearVelocity(ToBt(velocity));
    b->rb->activate(true);
}

Vec3 PhysicsWorld::GetAngularVelocity(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetAngularVelocity");
    return b ? ToVec3(b->rb->getAngularVelocity()) : Vec3(0.f);
}

void PhysicsWorld::SetAngularVelocity(BodyId body, Vec3 angularVelocity) {
    BodyRecord* b = impl_->Body(body, "SetAngularVelocity");
    if (!b) return;
    if (!IsFinite(angularVelocity)) {
        Log::Error("physics: SetAngularVelocity: angular velocity is not finite");
        return;
    }
    // Setting the velocity directly bypasses the angular factor, so a frozen body has to be turned
    // away here.
    if (b->kinematic || b->freezeRotation) return;
    b->rb->setAngularVelocity(ToBt(angularVelocity));
    b->rb->activate(true);
}

void PhysicsWorld::AddForce(BodyId body, Vec3 force, ForceMode mode) {
    BodyRecord* b = impl_->Body(body, "AddForce");
    if (!b) return;
    if (!IsFinite(force)) {
        Log::Error("physics: AddForce: force is not finite");
        return;
    }
    if (b->kinematic) return;
    SimBody& rb = *b->rb;
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: rb.applyCentralForce(f); break;
    // Scaling by the mass cancels it out again: 3 m/s² on a body of 2 kg is applied as 6 N. Force
    // and Acceleration add up until the next step, while the other two modes change the velocity
    // at once.
    case ForceMode::Acceleration: rb.applyCentralForce(f * b->mass); break;
    case ForceMode::Impulse: rb.applyCentralImpulse(f); break;
    case ForceMode::VelocityChange: rb.setLinearVelocity(rb.getLinearVelocity() + f); break;
    }
    // Bullet does not move sleeping bodies, so without this the push would have no effect on one.
    rb.activate(true);
}

void PhysicsWorld::AddTorque(BodyId body, Vec3 torque, ForceMode mode) {
    BodyRecord* b = impl_->Body(body, "AddTorque");
    if (!b) return;
    if (!IsFinite(torque)) {
        Log::Error("physics: AddTorque: torque is not finite");
        return;
    }
    if (b->kinematic || b->freezeRotation) return;
    SimBody& rb = *b->rb;
    const btVector3 t = ToBt(torque);
    // Inertia in world axes, for the modes that ignore it.
    const btMatrix3x3& basis = rb.getCenterOfMassTransform().getBasis();
    // b->inertia holds the moments along the body's principal axes. R * diag(I) * R^T expresses
    // them in world axes, the axes in which the torque is given.
    const btMatrix3x3 inertia = basis.scaled(ToBt(b->inertia)) * basis.transpose();
    switch (mode) {
    case ForceMode::Force: rb.applyTorque(t); break;
    // The inertia cancels out when the torque is applied: with moments (2, 2, 2), an acceleration
    // of (0, 3, 0) becomes a torque of (0, 6, 0).
    case ForceMode::Acceleration: rb.applyTorque(inertia * t); break;
    case ForceMode::Impulse: rb.applyTorqueImpulse(t); break;
    case ForceMode::VelocityChange: rb.setAngularVelocity(rb.getAngularVelocity() + t); break;
    }
    rb.activate(true);
}

void PhysicsWorld::AddForceAtPosition(BodyId body, Vec3 force, Vec3 point, ForceMode mode) {
    BodyRecord* b = impl_->Body(body, "AddForceAtPosition");
    if (!b) return;
    if (!IsFinite(force) || !IsFinite(point)) {
        Log::Error("physics: AddForceAtPosition: force and point must be finite");
        return;
    }
    if (b->kinematic) return;
    SimBody& rb = *b->rb;
    // Bullet wants the lever arm from the centre of mass in world axes. A point at the centre
    // gives a zero arm and so no spin.
    const btVector3 arm = ToBt(point) - rb.getCenterOfMassPosition();
    const btVector3 f = ToBt(force);
    switch (mode) {
    case ForceMode::Force: rb.applyForce(f, arm); break;
    // Only the mass is cancelled out. The centre accelerates alike at any mass, but the spin still
    // depends on the inertia. No test for freezeRotation is needed, since the angular factor of 0
    // removes the torque.
    case ForceMode::Acceleration: rb.applyForce(f * b->mass, arm); break;
    case ForceMode::Impulse: rb.applyImpulse(f, arm); break;
    case ForceMode::VelocityChange: rb.applyImpulse(f * b->mass, arm); break;
    }
    rb.activate(true);
}

Vec3 PhysicsWorld::GetCenterOfMass(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetCenterOfMass");
    return b ? ToVec3(b->rb->getCenterOfMassPosition()) : Vec3(0.f);
}

Vec3 PhysicsWorld::GetInertiaTensor(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetInertiaTensor");
    return b ? b->inertia : Vec3(0.f);
}

// The rotation of the principal axes within the body's origin frame, not in the world; the moments
// from GetInertiaTensor belong to these axes.
Quat PhysicsWorld::GetInertiaTensorRotation(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetInertiaTensorRotation");
    return b ? Normalized(ToQuat(b->comOffset.getRotation())) : Identity();
}

float PhysicsWorld::GetMass(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetMass");
    return b ? b->mass : 0.f;
}

// Changes the mass without a Rebuild, because shape and centre of mass stay as they are. On a
// kinematic body the value is stored and ApplyMass keeps Bullet's mass at 0.
void PhysicsWorld::SetMass(BodyId body, float mass) {
    BodyRecord* b = impl_->Body(body, "SetMass");
    if (!b) return;
    if (!IsFinite(mass) || mass <= 0.f) {
        Log::Error("physics: SetMass: mass {} must be positive", mass);
        return;
    }
    // Inertia grows in proportion to mass: from 2 to 6 kg it triples. This has to run before
    // b->mass is overwritten, as it divides by the old value.
    b->inertia *= mass / b->mass;
    b->mass = mass;
    impl_->ApplyMass(*b);
    b->rb->activate(true);
}

float PhysicsWorld::GetDrag(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetDrag");
    return b ? b->rb->drag : 0.f;
}

void PhysicsWorld::SetDrag(BodyId body, float drag) {
    BodyRecord* b = impl_->Body(body, "SetDrag");
    if (!b) return;
    if (!NonNegative(drag)) {
        Log::Error("physics: SetDrag: drag {} must be finite and >= 0", drag);
        return;
    }
    b->rb->drag = drag;
}

float PhysicsWorld::GetAngularDrag(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetAngularDrag");
    return b ? b->rb->angularDrag : 0.f;
}

void PhysicsWorld::SetAngularDrag(BodyId body, float angularDrag) {
    BodyRecord* b = impl_->Body(body, "SetAngularDrag");
    if (!b) return;
    if (!NonNegative(angularDrag)) {
        Log::Error("physics: SetAngularDrag: angular drag {} must be finite and >= 0", angularDrag);
        return;
    }
    b->rb->angularDrag = angularDrag;
}

bool PhysicsWorld::GetUseGravity(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetUseGravity");
    return b && b->useGravity;
}

void PhysicsWorld::SetUseGravity(BodyId body, bool useGravity) {
    BodyRecord* b = impl_->Body(body, "SetUseGravity");
    if (!b) return;
    b->useGravity = useGravity;
    impl_->ApplyGravity(*b);
    // A sleeping body would hang where it is after gravity was switched back on.
    b->rb->activate(true);
}

bool PhysicsWorld::IsKinematic(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "IsKinematic");
    return b && b->kinematic;
}

void PhysicsWorld::SetKinematic(BodyId body, bool kinematic) {
    BodyRecord* b = impl_->Body(body, "SetKinematic");
    // An unchanged value returns early and is spared the Rebuild, which takes the body out of the
    // world and back in.
    if (!b || b->kinematic == kinematic) return;
    b->kinematic = kinematic;
    // Turned kinematic, the body drops the motion it had as a dynamic one. In the other direction
    // Rebuild carries over the velocity it has at that moment.
    if (kinematic) {
        b->rb->setLinearVelocity(btVector3(0, 0, 0));
        b->rb->setAngularVelocity(btVector3(0, 0, 0));
    }
    impl_->Rebuild(*b);
}

bool PhysicsWorld::GetFreezeRotation(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetFreezeRotation");
    return b && b->freezeRotation;
}

void PhysicsWorld::SetFreezeRotation(BodyId body, bool freeze) {
    BodyRecord* b = impl_->Body(body, "SetFreezeRotation");
    if (!b) return;
    b->freezeRotation = freeze;
    b->rb->setAngularFactor(freeze ? 0.f : 1.f);
    // The factor only blocks new spin, so the spin the body already has must be cleared.
    if (freeze) b->rb->setAngularVelocity(btVector3(0, 0, 0));
    b->rb->activate(true);
}

int PhysicsWorld::GetSolverIterations(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetSolverIterations");
    return b ? b->solverIterations : 0;
}

void PhysicsWorld::SetSolverIterations(BodyId body, int iterations) {
    BodyRecord* b = impl_->Body(body, "SetSolverIterations");
    if (!b) return;
    if (iterations < 1) {
        Log::Error("physics: SetSolverIterations: {} must be >= 1", iterations);
        return;
    }
    b->solverIterations = iterations;
    // The count takes effect through the body's joints, which use the higher sum of their two
    // bodies and so have to be told.
    impl_->UpdateJointIterations(*b);
}

int PhysicsWorld::GetVelocitySolverIterations(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetVelocitySolverIterations");
    return b ? b->velocityIterations : 0;
}

void PhysicsWorld::SetVelocitySolverIterations(BodyId body, int iterations) {
    BodyRecord* b = impl_->Body(body, "SetVelocitySolverIterations");
    if (!b) return;
    if (iterations < 0) {
        Log::Error("physics: SetVelocitySolverIterations: {} must be >= 0", iterations);
        return;
    }
    b->velocityIterations = iterations;
    impl_->UpdateJointIterations(*b);
}

float PhysicsWorld::GetMaxAngularVelocity(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetMaxAngularVelocity");
    return b ? b->rb->maxAngularVelocity : 0.f;
}

void PhysicsWorld::SetMaxAngularVelocity(BodyId body, float radiansPerSecond) {
    BodyRecord* b = impl_->Body(body, "SetMaxAngularVelocity");
    if (!b) return;
    if (!NonNegative(radiansPerSecond)) {
        Log::Error("physics: SetMaxAngularVelocity: {} must be finite and >= 0", radiansPerSecond);
        return;
    }
    b->rb->maxAngularVelocity = radiansPerSecond;
}

uint64_t PhysicsWorld::GetUserData(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "GetUserData");
    return b ? b->userData : 0;
}

void PhysicsWorld::SetUserData(BodyId body, uint64_t userData) {
    if (BodyRecord* b = impl_->Body(body, "SetUserData")) b->userData = userData;
}

bool PhysicsWorld::IsSleeping(BodyId body) const {
    BodyRecord* b = impl_->Body(body, "IsSleeping");
    // Only a body that Bullet has put to sleep counts; a kinematic one is kept awake and answers
    // false.
    return b && b->rb->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsWorld::WakeUp(BodyId body) {
    if (BodyRecord* b = impl_->Body(body, "WakeUp")) b->rb->activate(true);
}

// --- colliders ----------------------------------------------------------------------

ColliderId PhysicsWorld::CreateCollider(BodyId body, const ColliderDef& def) { return impl_->CreateCollider(body, def); }
void PhysicsWorld::DestroyCollider(ColliderId collider) { impl_->DestroyCollider(collider); }
bool PhysicsWorld::IsValid(ColliderId collider) const { return impl_->colliders.Get(collider) != nullptr; }

BodyId PhysicsWorld::GetBody(ColliderId collider) const {
    ColliderRecord* c = impl_->Collider(collider, "GetBody");
    return c ? Impl::BodyOf(c) : BodyId{};
}

Vec3 PhysicsWorld::GetColliderPosition(ColliderId collider) const {
    ColliderRecord* c = impl_->Collider(collider, "GetColliderPosition");
    if (!c) return Vec3(0.f);
    if (!c->owner) return c->def.position;
    // On a body the stored position is relative to the origin. For a collider at (1, 0, 0) on a
    // body at (0, 5, 0) turned 90 degrees about y, this gives (0, 5, -1).
    return ToVec3(c->owner->OriginTransform() * ToBt(c->def.position));
}

Quat PhysicsWorld::GetColliderRotation(ColliderId collider) const {
    ColliderRecord* c = impl_->Collider(collider, "GetColliderRotation");
    if (!c) return Identity();
    if (!c->owner) return c->def.rotation;
    return Normalized(ToQuat(c->owner->OriginTransform().getRotation()) * c->def.rotation);
}

// The pose is relative to the body's origin, or to the world for a static collider. On a body this
// runs a full Rebuild, since a moved solid collider shifts the centre of mass and the inertia.
void PhysicsWorld::SetColliderPose(ColliderId collider, Vec3 position, Quat rotation) {
    ColliderRecord* c = impl_->Collider(collider, "SetColliderPose");
    if (!c) return;
    if (!IsFinite(position) || !IsFinite(rotation)) {
        Log::Error("physics: SetColliderPose: pose is not finite");
        return;
    }
    c->def.position = position;
    c->def.rotation = Normalized(rotation);
    impl_->Reapply(*c);
}

bool PhysicsWorld::IsTrigger(ColliderId collider) const {
    ColliderRecord* c = impl_->Collider(collider, "IsTrigger");
    return c && c->def.trigger;
}

void PhysicsWorld::SetTrigger(ColliderId collider, bool trigger) {
    ColliderRecord* c = impl_->Collider(collider, "SetTrigger");
    if (!c || c->def.trigger == trigger) return;
    // Set before Reapply, which goes by the new value to decide whether the collider needs a
    // Bullet object of its own.
    c->def.trigger = trigger;
    impl_->Reapply(*c);
}

float PhysicsWorld::GetFriction(ColliderId collider) const {
    ColliderRecord* c = impl_->Collider(collider, "GetFriction");
    return c ? c->def.friction : 0.f;
}

void PhysicsWorld::SetFriction(ColliderId collider, float friction) {
    ColliderRecord* c = impl_->Collider(collider, "SetFriction");
    if (!c) return;
    if (!NonNegative(friction)) {
        Log::Error("physics: SetFriction: friction {} must be finite and >= 0", friction);
        return;
    }
    c->def.friction = friction;
    // Up to three places have to agree. def.friction serves the contacts of compounds, the
    // collider's own object serves static colliders and triggers, and the body's value follows its
    // first solid collider.
    if (c->object) c->object->setFriction(friction);
    if (c->owner && !c->owner->solid.empty() && c->owner->solid[0] == c) c->owner->rb->setFriction(friction);
}

float PhysicsWorld::GetBounciness(ColliderId collider) const {
    ColliderRecord* c = impl_->Collider(collider, "GetBounciness");
    return c ? c->def.bounciness : 0.f;
}

void PhysicsWorld::SetBounciness(ColliderId collider, float bounciness) {
    ColliderRecord* c = impl_->Collider(collider, "SetBounciness");
    if (!c) return;
    if (!IsFinite(bounciness) || bounciness < 0.f || bounciness > 1.f) {
        Log::Error("physics: SetBounciness: bounciness {} must be in 0..1", bounciness);
        return;
    }
    c->def.bounciness = bounciness;
    if (c->object) c->object->setRestitution(bounciness);
    // As in SetFriction, only the first solid collider speaks for the body; the others take effect
    // through MixCompoundMaterials.
    if (c->owner && !c->owner->solid.empty() && c->owner->solid[0] == c) c->owner->rb->setRestitution(bounciness);
}

int PhysicsWorld::GetLayer(ColliderId collider) const {
    ColliderRecord* c = impl_->Collider(collider, "GetLayer");
    return c ? c->def.layer : 0;
}

void PhysicsWorld::SetLayer(ColliderId collider, int layer) {
    ColliderRecord* c = impl_->Collider(collider, "SetLayer");
    if (!c) return;
    // The range also keeps `1u << layer`, with which the filters are made, within 32 bits.
    if (!PhysicsLayers::IsValid(layer)) {
        Log::Error("physics: SetLayer: layer {} is out of range 0..31", layer);
        return;
    }
    // Reapply takes the object out of the world and pairs it anew, so an unchanged layer is not
    // worth it.
    if (c->def.layer == layer) return;
    c->def.layer = layer;
    impl_->Reapply(*c);
}

uint64_t PhysicsWorld::GetUserData(ColliderId collider) const {
    ColliderRecord* c = impl_->Collider(collider, "GetUserData");
    return c ? c->def.userData : 0;
}

void PhysicsWorld::SetUserData(ColliderId collider, uint64_t userData) {
    if (ColliderRecord* c = impl_->Collider(collider, "SetUserData")) c->def.userData = userData;
}

// --- joints -------------------------------------------------------------------------

JointId PhysicsWorld::CreateJoint(BodyId body, const DriveJointDef& def) { return impl_->CreateJoint(body, def); }
void PhysicsWorld::DestroyJoint(JointId joint) { impl_->DestroyJoint(joint); }
bool PhysicsWorld::IsValid(JointId joint) const { return impl_->joints.Get(joint) != nullptr; }

const DriveJointDef& PhysicsWorld::GetJoint(JointId joint) const {
    // Returned for a bad id so that the reference always leads somewhere. A reference to a real
    // joint's settings lasts only until that joint is destroyed.
    static const DriveJointDef none;
    JointRecord* j = impl_->Joint(joint, "GetJoint");
    return j ? j->def : none;
}

BodyId PhysicsWorld::GetJointBody(JointId joint) const {
    JointRecord* j = impl_->Joint(joint, "GetJointBody");
    return j ? j->body->id : BodyId{};
}

bool PhysicsWorld::IsBroken(JointId joint) const {
    JointRecord* j = impl_->Joint(joint, "IsBroken");
    return j && j->broken;
}

std::string PhysicsWorld::Describe(JointId joint) const {
    // Looks in the pool directly and not through Impl::Joint, so describing a joint that is gone
    // logs no error.
    const JointRecord* j = impl_->joints.Get(joint);
    if (!j) return fmt::format("joint {}:{} (gone)", joint.index, joint.generation);
    return fmt::format("joint {}:{} (userData {})", joint.index, joint.generation, j->def.userData);
}

namespace {

// Lets the three drive setters refuse bad values before anything is stored, so the earlier drive
// stays in force.
bool CheckDrive(const JointDrive& drive, const char* op) {
    if (DriveValid(drive)) return true;
    Log::Error("physics: {}: spring {}, damper {} and maximum force {} must be >= 0", op, drive.positionSpring,
               drive.positionDamper, drive.maximumForce);
    return false;
}

} // namespace

void PhysicsWorld::SetTargetRotation(JointId joint, Quat target) {
    JointRecord* j = impl_->Joint(joint, "SetTargetRotation");
    if (!j) return;
    if (!IsFinite(target)) {
        Log::Error("physics: SetTargetRotation: rotation is not finite");
        return;
    }
    // Only the target is replaced. ApplyDrive works out the goal from it anew, using the start
    // rotations taken when the joint was made.
    j->def.targetRotation = Normalized(target);
    impl_->ApplyDrive(*j);
    impl_->WakeJoint(*j);
}

void PhysicsWorld::SetAngularXDrive(JointId joint, const JointDrive& drive) {
    JointRecord* j = impl_->Joint(joint, "SetAngularXDrive");
    // The joint is looked up first, so a bad id is reported once and the drive is not checked
    // after it.
    if (!j || !CheckDrive(drive, "SetAngularXDrive")) return;
    j->def.angularXDrive = drive;
    impl_->ApplyDrive(*j);
    // Resting bodies would not follow a changed drive until something else woke them.
    impl_->WakeJoint(*j);
}

void PhysicsWorld::SetAngularYZDrive(JointId joint, const JointDrive& drive) {
    JointRecord* j = impl_->Joint(joint, "SetAngularYZDrive");
    if (!j || !CheckDrive(drive, "SetAngularYZDrive")) return;
    j->def.angularYZDrive = drive;
    impl_->ApplyDrive(*j);
    impl_->WakeJoint(*j);
}

void PhysicsWorld::SetSlerpDrive(JointId joint, const JointDrive& drive) {
    JointRecord* j = impl_->Joint(joint, "SetSlerpDrive");
    if (!j || !CheckDrive(drive, "SetSlerpDrive")) return;
    j->def.slerpDrive = drive;
    impl_->ApplyDrive(*j);
    impl_->WakeJoint(*j);
}

void PhysicsWorld::SetRotationDriveMode(JointId joint, RotationDriveMode mode) {
    JointRecord* j = impl_->Joint(joint, "SetRotationDriveMode");
    if (!j) return;
    // The three drives stay stored whatever the mode is, so switching back brings the earlier
    // settings into force again.
    j->def.rotationDriveMode = mode;
    impl_->ApplyDrive(*j);
    impl_->WakeJoint(*j);
}

void PhysicsWorld::SetLinearMotion(JointId joint, int axis, JointMotion motion) {
    JointRecord* j = impl_->Joint(joint, "SetLinearMotion");
    if (!j) return;
    if (axis < 0 || axis > 2) {
        Log::Error("physics: SetLinearMotion: axis {} must be 0, 1 or 2", axis);
        return;
    }
    // Maps the axis number to its field: 0 to x, 1 to y, 2 to z. The range check above keeps the
    // index inside this array.
    JointMotion* m[] = {&j->def.xMotion, &j->def.yMotion, &j->def.zMotion};
    *m[axis] = motion;
    impl_->JointChanged(*j);
}

void PhysicsWorld::SetAngularMotion(JointId joint, int axis, JointMotion motion) {
    JointRecord* j = impl_->Joint(joint, "SetAngularMotion");
    if (!j) return;
    if (axis < 0 || axis > 2) {
        Log::Error("physics: SetAngularMotion: axis {} must be 0, 1 or 2", axis);
        return;
    }
    JointMotion* m[] = {&j->def.angularXMotion, &j->def.angularYMotion, &j->def.angularZMotion};
    *m[axis] = motion;
    // Goes through JointChanged and not ApplyDrive alone, because a changed motion alters the
    // joint's limits as well.
    impl_->JointChanged(*j);
}

void PhysicsWorld::SetLinearLimit(JointId joint, float metres) {
    JointRecord* j = impl_->Joint(joint, "SetLinearLimit");
    if (!j) return;
    if (!NonNegative(metres)) {
        Log::Error("physics: SetLinearLimit: {} must be finite and >= 0", metres);
        return;
    }
    j->def.linearLimit = metres;
    impl_->JointChanged(*j);
}

void PhysicsWorld::SetAngularLimits(JointId joint, float lowX, float highX, float y, float z) {
    JointRecord* j = impl_->Joint(joint, "SetAngularLimits");
    if (!j) return;
    // lowX and highX bound the two ends of one range and may be negative; y and z are single sizes
    // and may not.
    if (!IsFinite(lowX) || !IsFinite(highX) || !NonNegative(y) || !NonNegative(z)) {
        Log::Error("physics: SetAngularLimits: limits must be finite, y and z >= 0");
        return;
    }
    j->def.lowAngularXLimit = lowX;
    j->def.highAngularXLimit = highX;
    j->def.angularYLimit = y;
    j->def.angularZLimit = z;
    impl_->JointChanged(*j);
}

void PhysicsWorld::SetBreakForce(JointId joint, float force) {
    JointRecord* j = impl_->Joint(joint, "SetBreakForce");
    if (!j) return;
    if (std::isnan(force) || force < 0.f) {
        Log::Error("physics: SetBreakForce: {} must be >= 0", force);
        return;
    }
    j->def.breakForce = force;
    // Starts or stops the load measurement and the check after each step. A finite value adds the
    // joint; infinity removes it, unless the torque threshold is finite. A broken joint stays
    // broken.
    impl_->UpdateBreakable(*j);
}

void PhysicsWorld::SetBreakTorque(JointId joint, float torque) {
    JointRecord* j = impl_->Joint(joint, "SetBreakTorque");
    if (!j) return;
    if (std::isnan(torque) || torque < 0.f) {
        Log::Error("physics: SetBreakTorque: {} must be >= 0", torque);
        return;
    }
    j->def.breakTorque = torque;
    // One finite threshold of the two is enough to have the joint's loads measured.
    impl_->UpdateBreakable(*j);
}

void PhysicsWorld::SetUserData(JointId joint, uint64_t userData) {
    if (JointRecord* j = impl_->Joint(joint, "SetUserData")) j->def.userData = userData;
}

// --- events -------------------------------------------------------------------------

void PhysicsWorld::ForEachContactBegin(const std::function<void(const ContactBegin&)>& fn) const {
    for (size_t i = 0; i < impl_->contactEvents.size(); ++i) {
        // Walks by index and hands out a copy, because a handler may change the world; a reference
        // into the list would dangle if the list were refilled meanwhile.
        const ContactBegin e = impl_->contactEvents[i];
        // Checked right before each call, since an earlier handler may have destroyed one of the
        // two. An empty body id stands for a static collider and passes.
        if (IsValid(e.collider) && IsValid(e.otherCollider) && (!e.body || IsValid(e.body)) && (!e.otherBody || IsValid(e.otherBody))) fn(e);
    }
}

void PhysicsWorld::ForEachTriggerEnter(const std::function<void(const TriggerEnter&)>& fn) const {
    for (size_t i = 0; i < impl_->triggerEvents.size(); ++i) {
        const TriggerEnter e = impl_->triggerEvents[i];
        // The same test as for contacts: an event is skipped once one of its colliders or bodies
        // is gone.
        if (IsValid(e.trigger) && IsValid(e.other) && (!e.triggerBody || IsValid(e.triggerBody)) && (!e.otherBody || IsValid(e.otherBody))) fn(e);
    }
}

void PhysicsWorld::ForEachJointBreak(const std::function<void(const JointBreak&)>& fn) const {
    for (size_t i = 0; i < impl_->breakEvents.size(); ++i) {
        const JointBreak e = impl_->breakEvents[i];
        // A joint that broke is still valid, so its event gets through; it is skipped only if the
        // joint or its body has been destroyed since.
        if (IsValid(e.joint) && IsValid(e.body)) fn(e);
    }
}

// --- casts --------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
    // In closest-only mode the list holds one hit at most, so its front is the nearest.
    const std::vector<RaycastHit>& hits = impl_->Cast(origin, direction, maxDistance, layerMask, true, "Raycast");
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance, uint32_t layerMask) {
    // Returns a copy of the shared buffer, so the caller may cast again while going through the
    // hits.
    return impl_->Cast(origin, direction, maxDistance, layerMask, false, "RaycastAll");
}

} // namespace kb
