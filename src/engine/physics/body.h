#pragma once
// A rigid body on a scene object, simulated by the scene's PhysicsSystem.
//
// - In the world while active and enabled: made at its object's world pose
//   when enabled, removed with its joints when disabled or destroyed (and
//   made afresh, at rest, when enabled again). One body per object.
// - Its shape is every collider on its object and on the objects below it
//   down to the next body (a compound when there are several), placed
//   relative to this object.
// - Body and object stay in step both ways: after each physics step the
//   body's pose is written to its object; a pose the game gives the object
//   in between (a teleport) moves the body before the next step, keeping its
//   velocity. A kinematic body follows its object over the step, pushing what
//   it meets.
// - The settings are declared fields, so scene files set them before the
//   body wakes; the setters reach the world at once. While the body is not in
//   the world the setters only store, velocities read zero and forces, moves
//   and wake-ups are dropped.
#include "engine/core/behaviour.h"
#include "engine/physics_world/physics_defs.h"

#include <optional>
#include <vector>

namespace kb {

class Collider;
class PhysicsBody;
class PhysicsSystem;
class PhysicsWorld;

class Body final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Body";
    static void Declare(Declaration<Body>& d);

    void OnEnable() override;
    void OnDisable() override;

    float Mass() const { return mass_; }
    void SetMass(float kilograms);
    float Drag() const { return drag_; }
    void SetDrag(float drag);
    float AngularDrag() const { return angularDrag_; }
    void SetAngularDrag(float angularDrag);
    bool UseGravity() const { return useGravity_; }
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool FreezeRotation() const { return freezeRotation_; }
    void SetFreezeRotation(bool freeze);
    int SolverIterations() const { return solverIterations_; }
    void SetSolverIterations(int iterations);
    int SolverVelocityIterations() const { return solverVelocityIterations_; }
    void SetSolverVelocityIterations(int iterations);
    float MaxAngularVelocity() const { return maxAngularVelocity_; }
    void SetMaxAngularVelocity(float radiansPerSecond);

    /// m/s of the centre of mass.
    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    /// rad/s, world axes.
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 angularVelocity);
    /// Force through the centre of mass; Force and Acceleration act over the next step.
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(Vec3 force, Vec3 point, ForceMode mode = ForceMode::Force);
    /// The pose to reach by the end of the next step: a kinematic body moves
    /// there with the velocity that takes, a dynamic one is put there.
    void MovePosition(Vec3 position);
    void MoveRotation(Quat rotation);

    /// World pose of the body (its object's pose as of the last step).
    Vec3 Position() const;
    Quat Rotation() const;
    Vec3 WorldCenterOfMass() const;
    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    /// Whether the body is in the world now.
    bool InWorld() const { return bool(id_); }
    /// The body's handle in the physics world (none while out of it).
    BodyId Id() const { return id_; }
    /// The colliders that make its shape, in the order they joined.
    const std::vector<Collider*>& Colliders() const { return colliders_; }

private:
    friend class Collider;
    friend class PhysicsSystem;

    template <class V> void Apply(V& field, V value, void (PhysicsBody::*set)(V), V (PhysicsBody::*get)() const);
    /// The body in the world, or null while out of it.
    PhysicsBody* Simulated() const;
    void Enter();
    void Leave();
    /// Before a step: the object's new pose, or the move target, goes to the world.
    void PushPose(PhysicsWorld& world, uint64_t hierarchy);
    /// After a step: the body's pose goes to the object.
    void PullPose(PhysicsWorld& world);
    void RememberPose();

    float mass_ = BodyDef{}.mass;
    float drag_ = BodyDef{}.drag;
    float angularDrag_ = BodyDef{}.angularDrag;
    bool useGravity_ = BodyDef{}.useGravity;
    bool isKinematic_ = BodyDef{}.kinematic;
    bool freezeRotation_ = BodyDef{}.freezeRotation;
    int solverIterations_ = BodyDef{}.solverIterations;
    int solverVelocityIterations_ = BodyDef{}.velocitySolverIterations;
    float maxAngularVelocity_ = BodyDef{}.maxAngularVelocity;

    PhysicsSystem* system_ = nullptr;  ///< set while in the world
    BodyId id_;
    std::vector<Collider*> colliders_;
    Vec3 syncedPosition_{0.f};         ///< the object's pose as last read or written
    Quat syncedRotation_ = Identity();
    uint64_t syncedVersion_ = 0;       ///< the transform's chain and hierarchy versions at that pose
    uint64_t syncedHierarchy_ = ~uint64_t{0};
    std::optional<Vec3> movePosition_;
    std::optional<Quat> moveRotation_;
    int depth_ = 0;                    ///< ancestors of the object, for parent-first writes
};

} // namespace kb
