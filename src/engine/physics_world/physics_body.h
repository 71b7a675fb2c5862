#pragma once
// A rigid body of the physics world, reached with PhysicsWorld::Body(id)
// (null, with the error logged, for a stale or empty handle). Its settings go
// straight to the simulation: a bad value logs one error line and is ignored.
// The pointer lives as long as the body; hold the handle, not the pointer.
#include "engine/physics_world/physics_defs.h"

namespace kb {

struct BodyRecord;

class PhysicsBody {
public:
    PhysicsBody(const PhysicsBody&) = delete;
    PhysicsBody& operator=(const PhysicsBody&) = delete;

    BodyId Id() const;

    /// World pose of the body's origin.
    Vec3 Position() const;
    Quat Rotation() const;
    /// Both at once.
    void GetPose(Vec3& position, Quat& rotation) const;
    /// GetPose unless the body sleeps (then false, and nothing is read).
    bool GetAwakePose(Vec3& position, Quat& rotation) const;
    /// Teleports the body (no velocity from the move).
    void SetPosition(Vec3 position);
    void SetRotation(Quat rotation);
    void SetPose(Vec3 position, Quat rotation);
    /// Kinematic bodies: the pose to reach by the end of the next step; the
    /// body moves there with the velocity that takes, pushing dynamic bodies.
    void MoveKinematic(Vec3 position, Quat rotation);

    Vec3 Velocity() const;
    void SetVelocity(Vec3 velocity);
    Vec3 AngularVelocity() const;
    void SetAngularVelocity(Vec3 angularVelocity);
    /// Force through the centre of mass (see ForceMode).
    void AddForce(Vec3 force, ForceMode mode = ForceMode::Force);
    /// Torque about the centre of mass, world axes; the modes as for forces with inertia in place of mass.
    void AddTorque(Vec3 torque, ForceMode mode = ForceMode::Force);
    /// Force at a world point: the force plus its moment about the centre of mass.
    void AddForceAtPosition(Vec3 force, Vec3 point, ForceMode mode = ForceMode::Force);

    /// World position of the centre of mass.
    Vec3 CenterOfMass() const;
    /// Principal moments of inertia (kg·m²) and the rotation of their axes relative to the body.
    Vec3 InertiaTensor() const;
    Quat InertiaTensorRotation() const;

    float Mass() const;
    void SetMass(float mass);
    float Drag() const;
    void SetDrag(float drag);
    float AngularDrag() const;
    void SetAngularDrag(float angularDrag);
    bool UseGravity() const;
    void SetUseGravity(bool useGravity);
    bool IsKinematic() const;
    void SetKinematic(bool kinematic);
    bool FreezeRotation() const;
    void SetFreezeRotation(bool freeze);
    int SolverIterations() const;
    void SetSolverIterations(int iterations);
    int VelocitySolverIterations() const;
    void SetVelocitySolverIterations(int iterations);
    float MaxAngularVelocity() const;
    void SetMaxAngularVelocity(float radiansPerSecond);
    uint64_t UserData() const;
    void SetUserData(uint64_t userData);
    bool IsSleeping() const;
    /// Stops simulating the body at once, at rest, until something wakes it
    /// (WakeUp, a pose or force set on it, a touch by an awake body).
    /// A kinematic body never sleeps.
    void Sleep();
    /// Back to being simulated; it may fall asleep again at rest where the
    /// world lets bodies sleep.
    void WakeUp();

protected:
    PhysicsBody() = default;
    ~PhysicsBody() = default;

private:
    BodyRecord& Self();
    const BodyRecord& Self() const;
};

} // namespace kb
