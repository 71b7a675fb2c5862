#pragma once
// Definitions that build the physics world's objects. Every default lives
// here; loaders fill the same structs. Units: metres, kilograms, seconds,
// angles of joint limits in degrees.
#include "engine/math/rotation.h"
#include "engine/physics_world/physics_ids.h"

#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace kb {

template <class T> class ValueDeclaration;

inline constexpr float kPhysicsInfinity = std::numeric_limits<float>::infinity();

struct PhysicsWorldDef {
    Vec3 gravity{0.f, -9.81f, 0.f};
    float fixedStep = 0.02f;      ///< seconds; the step the frame loop runs (Step() uses it)
    int solverIterations = 10;    ///< solver passes over contacts; joints follow their bodies' counts
    bool allowSleep = true;       ///< resting bodies stop being simulated until something wakes them
};

enum class ForceMode {
    Force,          ///< newtons, acts over the next step, scaled by 1/mass
    Acceleration,   ///< m/s², acts over the next step, independent of mass
    Impulse,        ///< N·s, applied at once, scaled by 1/mass
    VelocityChange, ///< m/s, applied at once, independent of mass
};

struct BodyDef {
    float mass = 1.f;                  ///< kg, > 0
    float drag = 0.f;                  ///< 1/s: v ← v·max(0, 1 − drag·dt) every step
    float angularDrag = 0.05f;         ///< 1/s, the same rule for the angular velocity
    bool useGravity = true;
    bool kinematic = false;            ///< moved by MoveKinematic, pushes dynamic bodies, never pushed
    bool freezeRotation = false;       ///< the simulation never turns the body
    int solverIterations = 10;         ///< passes over the joints touching this body...
    int velocitySolverIterations = 1;  ///< ...plus these (the joint takes the larger sum of its two bodies)
    float maxAngularVelocity = 7.f;    ///< rad/s cap applied every step
    Vec3 position{0.f};                ///< world position of the body's origin
    Quat rotation = Identity();
    Vec3 velocity{0.f};                ///< m/s of the centre of mass
    Vec3 angularVelocity{0.f};         ///< rad/s, world axes
    uint64_t userData = 0;             ///< owner's tag, never read by the physics
};

enum class ColliderShape { Box, Sphere, Capsule, TriangleMesh };

struct ColliderDef {
    ColliderShape shape = ColliderShape::Box;
    Vec3 size{1.f};                 ///< box: full edge lengths
    float radius = 0.5f;            ///< sphere and capsule
    float height = 2.f;             ///< capsule: end to end, caps included (at least 2·radius)
    int direction = 1;              ///< capsule axis in its own frame: 0 = x, 1 = y, 2 = z
    std::vector<Vec3> vertices;     ///< triangle mesh (static colliders only)
    std::vector<uint32_t> indices;  ///< three per triangle
    Vec3 position{0.f};             ///< relative to the body's origin; world position when static
    Quat rotation = Identity();
    bool trigger = false;           ///< reports entries, never pushes
    float friction = 0.6f;          ///< averaged with the other collider's
    float bounciness = 0.f;         ///< 0..1, averaged with the other collider's
    int layer = 0;                  ///< 0..31
    uint64_t userData = 0;

    static ColliderDef Box(Vec3 size) { ColliderDef d; d.shape = ColliderShape::Box; d.size = size; return d; }
    static ColliderDef Sphere(float radius) { ColliderDef d; d.shape = ColliderShape::Sphere; d.radius = radius; return d; }
    static ColliderDef Capsule(float radius, float height, int direction = 1) {
        ColliderDef d;
        d.shape = ColliderShape::Capsule;
        d.radius = radius;
        d.height = height;
        d.direction = direction;
        return d;
    }
    static ColliderDef Mesh(std::vector<Vec3> vertices, std::vector<uint32_t> indices) {
        ColliderDef d;
        d.shape = ColliderShape::TriangleMesh;
        d.vertices = std::move(vertices);
        d.indices = std::move(indices);
        return d;
    }
};

enum class JointMotion { Locked, Limited, Free };
enum class RotationDriveMode { XYAndZ, Slerp };

/// An implicit spring-damper towards the joint's goal rotation.
struct JointDrive {
    float positionSpring = 0.f;  ///< N·m/rad
    float positionDamper = 0.f;  ///< N·m·s/rad
    float maximumForce = std::numeric_limits<float>::max();  ///< N·m cap of the drive's torque

    /// Scene files write a drive as {positionSpring, positionDamper, maximumForce}.
    static void DeclareValue(ValueDeclaration<JointDrive>& d);
};

/// A joint tying a body to a connected body (or the world) that turns it
/// towards a target rotation. Axes are in the body's local space, or in world
/// space when configuredInWorldSpace is set. The joint frame's x axis is
/// `axis`, its y axis `secondaryAxis`; angular X is the twist about the axis,
/// Y and Z the swing about the other two.
struct DriveJointDef {
    BodyId connectedBody;                     ///< none = the world
    Vec3 anchor{0.f};                         ///< in the body's local space
    bool autoConfigureConnectedAnchor = true; ///< place connectedAnchor on the anchor at creation
    Vec3 connectedAnchor{0.f};                ///< connected body's local space (world space for the world)
    Vec3 axis{1.f, 0.f, 0.f};
    Vec3 secondaryAxis{0.f, 1.f, 0.f};
    bool configuredInWorldSpace = false;
    JointMotion xMotion = JointMotion::Free;
    JointMotion yMotion = JointMotion::Free;
    JointMotion zMotion = JointMotion::Free;
    JointMotion angularXMotion = JointMotion::Free;
    JointMotion angularYMotion = JointMotion::Free;
    JointMotion angularZMotion = JointMotion::Free;
    float linearLimit = 0.f;        ///< metres either side on each limited linear axis
    float lowAngularXLimit = 0.f;   ///< degrees
    float highAngularXLimit = 0.f;  ///< degrees
    float angularYLimit = 0.f;      ///< degrees either side
    float angularZLimit = 0.f;      ///< degrees either side
    JointDrive angularXDrive;       ///< twist drive (XYAndZ mode)
    JointDrive angularYZDrive;      ///< swing drive (XYAndZ mode)
    JointDrive slerpDrive;          ///< the single drive of Slerp mode
    RotationDriveMode rotationDriveMode = RotationDriveMode::XYAndZ;
    Quat targetRotation = Identity(); ///< in the joint frame; see the goal rule in physics_world.h
    float breakForce = kPhysicsInfinity;   ///< N; the joint breaks when its force exceeds it
    float breakTorque = kPhysicsInfinity;  ///< N·m
    bool enableCollision = false;          ///< let the two bodies collide with each other
    uint64_t userData = 0;
};

} // namespace kb
