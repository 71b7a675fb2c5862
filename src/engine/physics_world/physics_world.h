#pragma once
// The physics world: rigid bodies, colliders, drive joints, ray casts and
// contact events, over Bullet. A narrow facade in the engine's own types: no
// Bullet type appears here, and the world owns every Bullet object it makes
// (what is still alive at shutdown is reported and freed).
//
// - Objects are made from definitions (physics_defs.h) and named by handles
//   that know when they are stale. Body(id), Collider(id) and Joint(id) give
//   the live object (PhysicsBody, PhysicsCollider, PhysicsJoint), whose
//   settings act on the simulation directly; a stale or empty handle logs an
//   error there and gives null, and Destroy*/Create* with one do nothing. Bad values (negative
//   mass, zero-size colliders, NaN) log one error line and are ignored, so the
//   world never holds a NaN.
// - Each body and collider carries a userData value its owner sets; poses are
//   read and written as the world position and rotation of the body's origin.
//   The centre of mass and inertia follow from the solid colliders.
// - Step(dt) is one Bullet step. Forces added since the last step act over it
//   and are cleared after it. Drag and the angular velocity cap are applied by
//   us every step; Bullet's damping stays 0.
// - After a step the world reports contact-begin and trigger-enter events
//   (found by comparing this step's touching collider pairs with the last
//   step's) and broken joints, in creation order. Events whose bodies or
//   colliders have been destroyed since are skipped when read.
// - Drive joints turn their body towards the goal rotation
//   S·J·R⁻¹·J⁻¹ (local space) or J·R⁻¹·J⁻¹·S (world space; joint_frame.h)
//   with a drive inside the solver, so stiff gains stay stable. A world-space
//   joint on a connected body keeps that goal relative to the connected body's
//   rotation since the joint was made.
// - A body's joints get max(solverIterations + velocitySolverIterations) of
//   their two bodies as their solver passes.
#include "engine/physics_world/physics_body.h"
#include "engine/physics_world/physics_collider.h"
#include "engine/physics_world/physics_defs.h"
#include "engine/physics_world/physics_events.h"
#include "engine/physics_world/physics_ids.h"
#include "engine/physics_world/physics_joint.h"
#include "engine/physics_world/physics_layers.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class btDiscreteDynamicsWorld;

namespace kb {

class WorldCore;

class PhysicsWorld {
public:
    explicit PhysicsWorld(const PhysicsWorldDef& def = {});
    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // --- world ---------------------------------------------------------------
    /// One simulation step of `dt` seconds (> 0).
    void Step(float dt);
    /// One step of FixedStep().
    void Step() { Step(FixedStep()); }
    float FixedStep() const;
    void SetFixedStep(float seconds);
    Vec3 Gravity() const;
    void SetGravity(Vec3 gravity);
    /// Solver passes over contacts each step (>= 1); joints follow their bodies' counts.
    int SolverIterations() const;
    void SetSolverIterations(int iterations);
    PhysicsLayers& Layers();
    const PhysicsLayers& Layers() const;
    size_t BodyCount() const;
    size_t ColliderCount() const;
    size_t JointCount() const;

    // --- objects -------------------------------------------------------------
    /// A body without colliders yet (add them with CreateCollider). Returns none on bad input.
    BodyId CreateBody(const BodyDef& def);
    /// Destroys the body, its colliders and every joint on it or connected to it.
    void DestroyBody(BodyId body);
    /// A collider on `body` (pose relative to the body's origin; several make a
    /// compound), or a static one when `body` is none (pose in the world).
    ColliderId CreateCollider(BodyId body, const ColliderDef& def);
    void DestroyCollider(ColliderId collider);
    /// A joint on `body`; start rotations and frames are taken from the poses now.
    JointId CreateJoint(BodyId body, const DriveJointDef& def);
    void DestroyJoint(JointId joint);

    bool IsValid(BodyId body) const;
    bool IsValid(ColliderId collider) const;
    bool IsValid(JointId joint) const;
    /// The live object behind a handle; null, with the error logged, for a
    /// stale or empty one (IsValid asks without logging).
    PhysicsBody* Body(BodyId body);
    const PhysicsBody* Body(BodyId body) const;
    /// Hints that `body`'s pose is read soon, for loops over many bodies:
    /// PrefetchBody starts loading the body's record, PrefetchPose (a few
    /// bodies later, once the record is in) the simulated pose it points at.
    void PrefetchBody(BodyId body) const;
    void PrefetchPose(BodyId body) const;
    PhysicsCollider* Collider(ColliderId collider);
    const PhysicsCollider* Collider(ColliderId collider) const;
    PhysicsJoint* Joint(JointId joint);
    const PhysicsJoint* Joint(JointId joint) const;
    /// "joint <index>:<generation>", with its userData, or "(gone)", for log lines.
    std::string Describe(JointId joint) const;

    // --- events of the last step ----------------------------------------------
    void ForEachContactBegin(const std::function<void(const ContactBegin&)>& fn) const;
    void ForEachTriggerEnter(const std::function<void(const TriggerEnter&)>& fn) const;
    void ForEachJointBreak(const std::function<void(const JointBreak&)>& fn) const;

    // --- casts ---------------------------------------------------------------
    /// Closest hit along the ray within maxDistance (infinity allowed) on the
    /// layers of `layerMask`. Trigger colliders are hit too.
    std::optional<RaycastHit> Raycast(Vec3 origin, Vec3 direction, float maxDistance = kPhysicsInfinity,
                                      uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);
    /// Every hit along the ray, nearest first.
    std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kPhysicsInfinity,
                                       uint32_t layerMask = PhysicsLayers::kDefaultRaycastLayers);

    /// The Bullet world underneath, for benchmarks that copy it onto Bullet alone.
    const btDiscreteDynamicsWorld& BulletWorld() const;

private:
    std::unique_ptr<WorldCore> core_;
};

} // namespace kb
