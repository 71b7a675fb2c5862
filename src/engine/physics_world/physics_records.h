#pragma once
// Inside the physics world: what each body, collider and joint holds. A record
// is the public object (PhysicsBody, PhysicsCollider, PhysicsJoint) with its
// Bullet state, so a setting goes from the caller to Bullet in one call.
// Private to the physics module; the only place besides WorldCore that names
// Bullet types for these objects.
#include "engine/physics_world/bullet_shape.h"
#include "engine/physics_world/joint_constraints.h"
#include "engine/physics_world/physics_body.h"
#include "engine/physics_world/physics_collider.h"
#include "engine/physics_world/physics_joint.h"
#include "engine/physics_world/sim_body.h"

#include <BulletCollision/CollisionShapes/btCompoundShape.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace kb {

class PhysicsLayers;
class WorldCore;
struct BodyRecord;
struct JointRecord;

// What a Bullet collision object's user pointer points at.
inline constexpr int kBodyObject = 1;      // a SimBody; user pointer is its BodyRecord
inline constexpr int kColliderObject = 2;  // a static collider or a trigger on a body; user pointer is its ColliderRecord

inline bool NonNegative(float f) { return std::isfinite(f) && f >= 0.f; }

struct ColliderRecord final : PhysicsCollider {
    WorldCore* core = nullptr;
    ColliderId id;
    uint32_t serial = 0;
    BodyRecord* owner = nullptr;  // none for a static collider
    const PhysicsLayers* layers = nullptr;
    ColliderDef def;              // live settings (mesh data dropped once built)
    std::unique_ptr<BulletShape> shape;
    std::unique_ptr<btCollisionObject> object;  // static colliders and triggers on bodies
};

struct BodyRecord final : PhysicsBody {
    WorldCore* core = nullptr;
    BodyId id;
    std::unique_ptr<SimBody> rb;
    std::unique_ptr<btCompoundShape> compound;  // when the body has no solid collider or several
    std::vector<ColliderRecord*> colliders;     // creation order
    std::vector<ColliderRecord*> solid;         // the compound's children, in order
    std::vector<ColliderRecord*> triggers;
    std::vector<JointRecord*> joints;           // joints on or connected to this body
    btTransform comOffset = btTransform::getIdentity();  // centre-of-mass frame in the origin frame
    btTransform originOffset = btTransform::getIdentity();  // comOffset.inverse(), read after every step
    Vec3 inertia{1.f};
    float mass = 1.f;
    bool useGravity = true;
    bool kinematic = false;
    bool freezeRotation = false;
    int solverIterations = 10;
    int velocityIterations = 1;
    uint64_t userData = 0;
    bool inWorld = false;

    btTransform OriginTransform() const { return rb->getCenterOfMassTransform() * originOffset; }
    int Iterations() const { return solverIterations + velocityIterations; }
    void ApplyMass();
    /// Triggers riding on the body follow its pose.
    void SyncTriggers();
};

struct JointRecord final : PhysicsJoint {
    WorldCore* core = nullptr;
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
    int Iterations() const { return std::max(body->Iterations(), connected ? connected->Iterations() : 0); }
    void Wake() {
        body->rb->activate(true);
        if (connected) connected->rb->activate(true);
    }
};

inline BodyId BodyOf(const ColliderRecord* c) { return c->owner ? c->owner->id : BodyId{}; }

inline BodyRecord* OwnerOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyObject) return static_cast<BodyRecord*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(o->getUserPointer())->owner;
    return nullptr;
}

// The collider of a collision object; `child` is the compound child index Bullet reports.
inline ColliderRecord* ColliderOf(const btCollisionObject* o, int child) {
    if (o->getUserIndex() == kColliderObject) return static_cast<ColliderRecord*>(o->getUserPointer());
    if (o->getUserIndex() != kBodyObject) return nullptr;
    const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
    if (b->solid.size() == 1) return b->solid[0];
    if (child >= 0 && size_t(child) < b->solid.size()) return b->solid[size_t(child)];
    return nullptr;
}

} // namespace kb
