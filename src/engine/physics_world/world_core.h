#pragma once
// The physics world's insides: Bullet's objects, the object pools and what a
// step leaves behind. PhysicsWorld is its public face. The work is split by
// concept: bodies (physics_body.cpp), colliders (physics_collider.cpp), joints
// (physics_joint.cpp), the step and Bullet's hooks (world_core.cpp), events
// (physics_events.cpp) and casts (physics_queries.cpp).
#include "engine/physics_world/contact_tracker.h"
#include "engine/physics_world/drive_solver.h"
#include "engine/physics_world/physics_events.h"
#include "engine/physics_world/physics_layers.h"
#include "engine/physics_world/physics_records.h"
#include "engine/physics_world/simulation_world.h"
#include "engine/physics_world/slot_pool.h"

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <BulletCollision/CollisionDispatch/btCollisionDispatcher.h>
#include <BulletCollision/CollisionDispatch/btDefaultCollisionConfiguration.h>

#include <vector>

namespace kb {

// Which broadphase pairs exist at all: layers through the proxies' group and
// mask (a body's are the union of its solid colliders'), never a body with
// itself, and between objects that are not dynamic only when a trigger can
// report a body entering it.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// A ray hit as Bullet reports it, before it becomes a RaycastHit.
struct CastHit {
    ColliderRecord* collider = nullptr;
    btScalar fraction = 1;
    btVector3 normal{0, 0, 0};
};

// A touch found in the manifolds, kept until the tracker says whether it is new.
struct TouchSource {
    ColliderRecord* a;
    ColliderRecord* b;
    const btPersistentManifold* manifold;
    int point;
};

class WorldCore {
public:
    explicit WorldCore(const PhysicsWorldDef& def);
    ~WorldCore();
    WorldCore(const WorldCore&) = delete;
    WorldCore& operator=(const WorldCore&) = delete;

    /// The record behind a handle; null, with the error logged, for a stale or empty one.
    BodyRecord* FindBody(BodyId id) const;
    ColliderRecord* FindCollider(ColliderId id) const;
    JointRecord* FindJoint(JointId id) const;

    // --- bodies (physics_body.cpp) ---------------------------------------------
    BodyId CreateBody(const BodyDef& d);
    void DestroyBody(BodyRecord& b);
    /// Bodies resting on this one lose their contacts with it: they wake.
    void RemoveFromWorld(BodyRecord& b);
    /// Puts the body back together after its colliders or kind changed: shape,
    /// centre of mass, inertia, filters and joint frames. The origin pose and
    /// the velocity of the body's points stay.
    void Rebuild(BodyRecord& b);
    void ApplyGravity(BodyRecord& b);
    void WakeTouching(const btCollisionObject* o);

    // --- colliders (physics_collider.cpp) --------------------------------------
    /// `owner` null: a static collider.
    ColliderId CreateCollider(BodyRecord* owner, const ColliderDef& d);
    void DestroyCollider(ColliderRecord& c);
    /// Applies a changed collider setting: bodies are rebuilt, static colliders re-added.
    void Reapply(ColliderRecord& c);
    void AddStatic(ColliderRecord& c);
    /// A static collider's pose changed.
    void MoveStatic(ColliderRecord& c);

    // --- joints (physics_joint.cpp) --------------------------------------------
    /// `connected` null: jointed to the world.
    JointId CreateJoint(BodyRecord& b, BodyRecord* connected, const DriveJointDef& d);
    void DestroyJoint(JointRecord& j);
    void UpdateFrames(JointRecord& j);
    void ApplyDrive(JointRecord& j);
    /// A joint setting changed: limits and drive follow, bodies wake.
    void JointChanged(JointRecord& j);
    void UpdateBreakable(JointRecord& j);

    // --- the step (world_core.cpp) ----------------------------------------------
    void Step(float dt);

    // --- events (physics_events.cpp) --------------------------------------------
    void CollectContacts();
    void CheckBreaks();

    // --- casts (physics_queries.cpp) --------------------------------------------
    /// The hits nearest first, in a buffer reused by the next cast.
    const std::vector<RaycastHit>& Cast(Vec3 origin, Vec3 direction, float maxDistance, uint32_t mask, bool closestOnly, const char* op);

    PhysicsWorldDef def;
    PhysicsLayers layers;
    uint64_t seenMatrixVersion = 0;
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
    std::vector<CastHit> castHits;    // Cast's buffers, kept between casts
    std::vector<RaycastHit> castOut;
    bool aabbsDirty = false;

private:
    void MakeObject(ColliderRecord& c);
    void ApplyObjectSettings(ColliderRecord& c);
    void RemoveStatic(ColliderRecord& c);
    /// Contacts made before a joint switched collisions off would linger in
    /// Bullet's cache; drop them so the bodies stop pushing each other at once.
    void ForgetContacts(BodyRecord& a, BodyRecord& b);
    /// The layer matrix changed: every object takes its new filter and is re-paired.
    void Repair();
};

} // namespace kb
