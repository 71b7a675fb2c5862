#pragma once
// The physics world: rigid bodies, colliders, drive joints, ray casts and
// contact events, over Bullet. A narrow facade in the engine's own types: no
// Bullet type appears here, and the world owns every Bullet object it makes
// (what is still alive at shutdown is reported and freed).
//
// - Objects are made from definitions (physics_defs.h) and named by handles
//   that know when they are stale; a call with a stale or empty handle logs an
//   error and does nothing (getters return zero values). Bad values (negative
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
#include "engine/physics/physics_defs.h"
#include "engine/physics/physics_events.h"
#include "engine/physics/physics_ids.h"
#include "engine/physics/physics_layers.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kb {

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

    // --- bodies --------------------------------------------------------------
    /// A body without colliders yet (add them with CreateCollider). Returns none on bad input.
    BodyId CreateBody(const BodyDef& def);
    /// Destroys the body, its colliders and every joint on it or connected to it.
    void DestroyBody(BodyId body);
    bool IsValid(BodyId body) const;

    Vec3 GetPosition(BodyId body) const;
    Quat GetRotation(BodyId body) const;
    /// Teleports the body (no velocity from the move).
    void SetPosition(BodyId body, Vec3 position);
    void SetRotation(BodyId body, Quat rotation);
    void SetPose(BodyId body, Vec3 position, Quat rotation);
    /// Kinematic bodies: the pose to reach by the end of the next step; the
    /// body moves there with the velocity that takes, pushing dynamic bodies.
    void MoveKinematic(BodyId body, Vec3 position, Quat rotation);

    Vec3 GetVelocity(BodyId body) const;
    void SetVelocity(BodyId body, Vec3 velocity);
    Vec3 GetAngularVelocity(BodyId body) const;
    void SetAngularVelocity(BodyId body, Vec3 angularVelocity);
    /// Force through the centre of mass (see ForceMode).
    void AddForce(BodyId body, Vec3 force, ForceMode mode = ForceMode::Force);
    /// Torque about the centre of mass, world axes; the modes as for forces with inertia in place of mass.
    void AddTorque(BodyId body, Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Force at a world point: the force plus its moment about the centre of mass.
    void AddForceAtPosition(BodyId body, Vec3 force, Vec3 point, ForceMode mode = ForceMode::Force);

    /// World position of the centre of mass.
    Vec3 GetCenterOfMass(BodyId body) const;
    /// Principal moments of inertia (kg·m²) and the rotation of their axes relative to the body.
    Vec3 GetInertiaTensor(BodyId body) const;
    Quat GetInertiaTensorRotation(BodyId body) const;

    float GetMass(BodyId body) const;
    void SetMass(BodyId body, float mass);
    float GetDrag(BodyId body) const;
    void SetDrag(BodyId body, float drag);
    float GetAngularDrag(BodyId body) const;
    void SetAngularDrag(BodyId body, float angularDrag);
    bool GetUseGravity(BodyId body) const;
    void SetUseGravity(BodyId body, bool useGravity);
    bool IsKinematic(BodyId body) const;
    void SetKinematic(BodyId body, bool kinematic);
    bool GetFreezeRotation(BodyId body) const;
    void SetFreezeRotation(BodyId body, bool freeze);
    int GetSolverIterations(BodyId body) const;
    void SetSolverIterations(BodyId body, int iterations);
    int GetVelocitySolverIterations(BodyId body) const;
    void SetVelocitySolverIterations(BodyId body, int iterations);
    float GetMaxAngularVelocity(BodyId body) const;
    void SetMaxAngularVelocity(BodyId body, float radiansPerSecond);
    uint64_t GetUserData(BodyId body) const;
    void SetUserData(BodyId body, uint64_t userData);
    bool IsSleeping(BodyId body) const;
    void WakeUp(BodyId body);

    // --- colliders -----------------------------------------------------------
    /// A collider on `body` (pose relative to the body's origin; several make a
    /// compound), or a static one when `body` is none (pose in the world).
    ColliderId CreateCollider(BodyId body, const ColliderDef& def);
    void DestroyCollider(ColliderId collider);
    bool IsValid(ColliderId collider) const;
    /// None for a static collider.
    BodyId GetBody(ColliderId collider) const;
    Vec3 GetColliderPosition(ColliderId collider) const;
    Quat GetColliderRotation(ColliderId collider) const;
    /// Pose relative to the body's origin, or the world pose of a static collider.
    void SetColliderPose(ColliderId collider, Vec3 position, Quat rotation);
    bool IsTrigger(ColliderId collider) const;
    void SetTrigger(ColliderId collider, bool trigger);
    float GetFriction(ColliderId collider) const;
    void SetFriction(ColliderId collider, float friction);
    float GetBounciness(ColliderId collider) const;
    void SetBounciness(ColliderId collider, float bounciness);
    int GetLayer(ColliderId collider) const;
    void SetLayer(ColliderId collider, int layer);
    uint64_t GetUserData(ColliderId collider) const;
    void SetUserData(ColliderId collider, uint64_t userData);

    // --- drive joints --------------------------------------------------------
    /// A joint on `body`; start rotations and frames are taken from the poses now.
    JointId CreateJoint(BodyId body, const DriveJointDef& def);
    void DestroyJoint(JointId joint);
    bool IsValid(JointId joint) const;
    /// The joint's current settings (a default definition for a stale handle).
    const DriveJointDef& GetJoint(JointId joint) const;
    BodyId GetJointBody(JointId joint) const;
    bool IsBroken(JointId joint) const;
    /// "joint <index>:<generation>", with its userData, for log lines.
    std::string Describe(JointId joint) const;

    void SetTargetRotation(JointId joint, Quat target);
    void SetAngularXDrive(JointId joint, const JointDrive& drive);
    void SetAngularYZDrive(JointId joint, const JointDrive& drive);
    void SetSlerpDrive(JointId joint, const JointDrive& drive);
    void SetRotationDriveMode(JointId joint, RotationDriveMode mode);
    /// axis 0, 1, 2 = x, y, z.
    void SetLinearMotion(JointId joint, int axis, JointMotion motion);
    void SetAngularMotion(JointId joint, int axis, JointMotion motion);
    void SetLinearLimit(JointId joint, float metres);
    void SetAngularLimits(JointId joint, float lowX, float highX, float y, float z);
    void SetBreakForce(JointId joint, float force);
    void SetBreakTorque(JointId joint, float torque);
    void SetUserData(JointId joint, uint64_t userData);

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

private:
    class Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace kb
