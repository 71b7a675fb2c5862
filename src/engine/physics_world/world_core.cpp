#include "engine/physics_world/world_core.h"

#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/physics_world/bullet_convert.h"
#include "engine/physics_world/material_rule.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <algorithm>

namespace kb {

namespace {

// The collider behind a shape Bullet hands to a callback (a compound's child
// shape or an object's own shape); triangle meshes hand over a temporary
// triangle, so fall back to the object.
ColliderRecord* ColliderOfShape(const btCollisionObjectWrapper* w) {
    if (auto* c = static_cast<ColliderRecord*>(w->getCollisionShape()->getUserPointer())) return c;
    return ColliderOf(w->getCollisionObject(), -1);
}

// Bullet's hooks are process-wide function pointers; every world in the
// process shares these, which only read the records the objects point at.

// Compound bodies mix colliders of different materials: take them per child.
bool MixCompoundMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int, const btCollisionObjectWrapper* w1, int, int) {
    const ColliderRecord* a = ColliderOfShape(w0);
    const ColliderRecord* b = ColliderOfShape(w1);
    if (a && b) {
        cp.m_combinedFriction = (a->def.friction + b->def.friction) * 0.5f;
        cp.m_combinedRestitution = (a->def.bounciness + b->def.bounciness) * 0.5f;
    }
    return true;
}

// Compound children of layers that do not collide never make contacts.
bool ChildLayersCollide(const btCollisionShape* s0, const btCollisionShape* s1) {
    const auto* a = static_cast<const ColliderRecord*>(s0->getUserPointer());
    const auto* b = static_cast<const ColliderRecord*>(s1->getUserPointer());
    return !a || !b || a->layers->Collides(a->def.layer, b->def.layer);
}

void InstallBulletHooks() {
    InstallAveragedMaterialRule();
    gContactAddedCallback = &MixCompoundMaterials;
    gCompoundChildShapePairCallback = &ChildLayersCollide;
    gCompoundCompoundChildShapePairCallback = &ChildLayersCollide;
}

// The one place a handle becomes a record: reports a bad handle once.
template <class Pool, class Id>
auto* Find(const Pool& pool, Id id, const char* what) {
    auto* r = pool.Get(id);
    if (!r) {
        if (!id) Log::Error("physics: no {} given", what);
        else Log::Error("physics: {} {}:{} no longer exists", what, id.index, id.generation);
    }
    return r;
}

} // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
        return false;
    const auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    const auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    const BodyRecord* b0 = OwnerOf(o0);
    const BodyRecord* b1 = OwnerOf(o1);
    if (b0 && b0 == b1) return false;
    const bool dynamic = (b0 && !b0->kinematic) || (b1 && !b1->kinematic);
    const bool trigger = !o0->hasContactResponse() || !o1->hasContactResponse();
    return dynamic || (trigger && (b0 || b1));
}

WorldCore::WorldCore(const PhysicsWorldDef& d) : def(d), dispatcher(&config), world(&dispatcher, &broadphase, &solver, &config) {
    InstallBulletHooks();
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
    world.setGravity(ToBt(def.gravity));
    world.getSolverInfo().m_numIterations = std::max(1, def.solverIterations);
    // Statics sleep and refresh their own box when moved (MoveStatic), and a
    // sleeping body stays where it is: only awake objects need new boxes.
    world.setForceUpdateAllAabbs(false);
    seenMatrixVersion = layers.MatrixVersion();
}

WorldCore::~WorldCore() {
    if (bodies.Count() || colliders.Count() || joints.Count())
        Log::Warning("physics: shutting down with {} bodies, {} colliders and {} joints still alive; freeing them",
                     bodies.Count(), colliders.Count(), joints.Count());
    for (JointId j : joints.LiveIds()) DestroyJoint(*joints.Get(j));
    for (BodyId b : bodies.LiveIds()) DestroyBody(*bodies.Get(b));
    for (ColliderId c : colliders.LiveIds()) DestroyCollider(*colliders.Get(c));
}

BodyRecord* WorldCore::FindBody(BodyId id) const { return Find(bodies, id, "body"); }
ColliderRecord* WorldCore::FindCollider(ColliderId id) const { return Find(colliders, id, "collider"); }
JointRecord* WorldCore::FindJoint(JointId id) const { return Find(joints, id, "joint"); }

void WorldCore::Step(float dt) {
    if (!IsFinite(dt) || dt <= 0.f) {
        Log::Error("physics: Step: time step {} must be positive", dt);
        return;
    }
    if (layers.MatrixVersion() != seenMatrixVersion) Repair();
    contactEvents.clear();
    triggerEvents.clear();
    breakEvents.clear();
    world.Step(dt);
    if (int bad = world.NonFiniteBodiesLastStep())
        Log::Error("physics: Step: {} bodies got a non-finite velocity and were stopped", bad);
    for (BodyRecord* b : triggerBodies) b->SyncTriggers();
    CollectContacts();
    CheckBreaks();
    // Casts see the bodies where the step left them; refreshed here rather
    // than by the first cast, so what the broadphase holds never depends on
    // who casts when.
    world.updateAabbs();
    aabbsDirty = false;
}

void WorldCore::Repair() {
    seenMatrixVersion = layers.MatrixVersion();
    bodies.ForEach([&](BodyRecord& b) { Rebuild(b); });
    colliders.ForEach([&](ColliderRecord& c) {
        if (!c.owner) {
            world.removeCollisionObject(c.object.get());
            AddStatic(c);
        }
    });
}

} // namespace kb
