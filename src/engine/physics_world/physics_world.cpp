/*
 * Forwards the public calls to WorldCore, which holds the Bullet world and the object pools.
 * Setters check their input here, and on a bad value log one error and keep the old one. Handles
 * become records before the core's create and destroy calls see them. Lookups through the core's
 * Find methods log a stale or empty handle and give null, so the callers here just stop, while the
 * pools' Get answers silently.
 */
#include "engine/physics_world/physics_world.h"

#include "engine/core/log.h"
#include "engine/math/math_util.h"
#include "engine/physics_world/bullet_convert.h"
#include "engine/physics_world/world_core.h"
#include "engine/util/prefetch.h"

namespace kb {

PhysicsWorld::PhysicsWorld(const PhysicsWorldDef& def) : core_(std::make_unique<WorldCore>(def)) {}
// Defined here because the header only declares WorldCore, and unique_ptr needs the complete type
// to delete it.
PhysicsWorld::~PhysicsWorld() = default;

const btDiscreteDynamicsWorld& PhysicsWorld::BulletWorld() const { return core_->world; }

// --- world ------------------------------------------------------------------------

void PhysicsWorld::Step(float dt) { core_->Step(dt); }
float PhysicsWorld::FixedStep() const { return core_->def.fixedStep; }

void PhysicsWorld::SetFixedStep(float seconds) {
    // NaN compares false with 0, so the finite test has to catch it.
    if (!IsFinite(seconds) || seconds <= 0.f) {
        Log::Error("physics: SetFixedStep: step {} must be positive", seconds);
        return;
    }
    core_->def.fixedStep = seconds;
}

Vec3 PhysicsWorld::Gravity() const { return core_->def.gravity; }

void PhysicsWorld::SetGravity(Vec3 gravity) {
    if (!IsFinite(gravity)) {
        Log::Error("physics: SetGravity: gravity must be finite");
        return;
    }
    core_->def.gravity = gravity;
    core_->world.setGravity(ToBt(gravity));
    // Bullet's setGravity writes the value into awake bodies itself and skips sleeping ones, so
    // this pass over every live body must come after it.
    core_->bodies.ForEach([&](BodyRecord& b) { core_->ApplyGravity(b); });
}

// Read from the solver, not def: the core's constructor raises a count below 1 to 1 there but
// leaves def as given, so a def of 0 reads back as 1.
int PhysicsWorld::SolverIterations() const { return core_->world.getSolverInfo().m_numIterations; }

void PhysicsWorld::SetSolverIterations(int iterations) {
    if (iterations < 1) {
        Log::Error("physics: SetSolverIterations: {} must be >= 1", iterations);
        return;
    }
    core_->def.solverIterations = iterations;
    core_->world.getSolverInfo().m_numIterations = iterations;
}

PhysicsLayers& PhysicsWorld::Layers() { return core_->layers; }
const PhysicsLayers& PhysicsWorld::Layers() const { return core_->layers; }
size_t PhysicsWorld::BodyCount() const { return core_->bodies.Count(); }
size_t PhysicsWorld::ColliderCount() const { return core_->colliders.Count(); }
size_t PhysicsWorld::JointCount() const { return core_->joints.Count(); }

// --- objects ----------------------------------------------------------------------

BodyId PhysicsWorld::CreateBody(const BodyDef& def) { return core_->CreateBody(def); }

void PhysicsWorld::DestroyBody(BodyId body) {
    if (BodyRecord* b = core_->FindBody(body)) core_->DestroyBody(*b);
}

ColliderId PhysicsWorld::CreateCollider(BodyId body, const ColliderDef& def) {
    BodyRecord* b = nullptr;
    // An empty handle skips the lookup and leaves b null, which makes a static collider. A stale
    // one must stop here, or it would turn static too.
    if (body && !(b = core_->FindBody(body))) return {};
    return core_->CreateCollider(b, def);
}

void PhysicsWorld::DestroyCollider(ColliderId collider) {
    if (ColliderRecord* c = core_->FindCollider(collider)) core_->DestroyCollider(*c);
}

JointId PhysicsWorld::CreateJoint(BodyId body, const DriveJointDef& def) {
    BodyRecord* b = core_->FindBody(body);
    if (!b) return {};
    BodyRecord* connected = nullptr;
    if (def.connectedBody) {
        if (def.connectedBody == body) {
            Log::Error("physics: CreateJoint: body {}:{} cannot be jointed to itself", body.index, body.generation);
            return {};
        }
        // Null means jointed to the world, so a stale connected body has to end the call rather
        // than pass through as null.
        if (!(connected = core_->FindBody(def.connectedBody))) return {};
    }
    return core_->CreateJoint(*b, connected, def);
}

void PhysicsWorld::DestroyJoint(JointId joint) {
    if (JointRecord* j = core_->FindJoint(joint)) core_->DestroyJoint(*j);
}

bool PhysicsWorld::IsValid(BodyId body) const { return core_->bodies.Get(body) != nullptr; }
bool PhysicsWorld::IsValid(ColliderId collider) const { return core_->colliders.Get(collider) != nullptr; }
bool PhysicsWorld::IsValid(JointId joint) const { return core_->joints.Get(joint) != nullptr; }

PhysicsBody* PhysicsWorld::Body(BodyId body) { return core_->FindBody(body); }
const PhysicsBody* PhysicsWorld::Body(BodyId body) const { return core_->FindBody(body); }

void PhysicsWorld::PrefetchBody(BodyId body) const {
    if (const BodyRecord* b = core_->bodies.Get(body)) __builtin_prefetch(b);
}

void PhysicsWorld::PrefetchPose(BodyId body) const {
    if (const BodyRecord* b = core_->bodies.Get(body)) {
        // Reading b->rb touches the record itself, so this can stall unless PrefetchBody has
        // already brought it in.
        Prefetch(b->rb->getWorldTransform());
        __builtin_prefetch(b->rb->ActivationStateAddress());
    }
}

PhysicsCollider* PhysicsWorld::Collider(ColliderId collider) { return core_->FindCollider(collider); }
const PhysicsCollider* PhysicsWorld::Collider(ColliderId collider) const { return core_->FindCollider(collider); }
PhysicsJoint* PhysicsWorld::Joint(JointId joint) { return core_->FindJoint(joint); }
const PhysicsJoint* PhysicsWorld::Joint(JointId joint) const { return core_->FindJoint(joint); }

std::string PhysicsWorld::Describe(JointId joint) const {
    // Asks the pool directly, so naming a destroyed joint logs no error and gives, say, "joint 3:2
    // (gone)".
    if (const JointRecord* j = core_->joints.Get(joint)) return j->Describe();
    return fmt::format("joint {}:{} (gone)", joint.index, joint.generation);
}

} // namespace kb
