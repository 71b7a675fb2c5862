#pragma once
// A humanoid ragdoll built in code for the physics tests and benchmarks:
// hips, torso, head, upper and lower arms, thighs and shins (11 bodies of
// 1.5 to 10 kg). The hips are driven towards their standing rotation by a
// joint to the world; every other part is jointed to its parent with locked
// linear axes, angular limits and a slerp drive holding its standing pose.
// It stands with its feet on y = 0, facing +z.
#include "engine/math/math_util.h"
#include "engine/physics_world/physics_world.h"

#include <array>

namespace kb::test {

struct HumanoidPart {
    const char* name;
    int parent;          ///< index of the parent part; -1 for the hips (jointed to the world)
    ColliderShape shape;
    Vec3 size;           ///< box edges; x = radius and y = height for spheres and capsules
    float mass;
    Vec3 center;         ///< standing, relative to the point between the feet
    Vec3 anchor;         ///< where the part meets its parent, same frame
    float lowX, highX, limitY, limitZ;  ///< joint limits in degrees
};

inline constexpr int kHumanoidParts = 11;
inline constexpr int kHips = 0;

inline const std::array<HumanoidPart, kHumanoidParts>& HumanoidParts() {
    static const std::array<HumanoidPart, kHumanoidParts> parts = {{
        {"hips", -1, ColliderShape::Box, {0.30f, 0.20f, 0.20f}, 10.f, {0.f, 1.00f, 0.f}, {0.f, 1.00f, 0.f}, 0, 0, 0, 0},
        {"torso", 0, ColliderShape::Box, {0.34f, 0.40f, 0.20f}, 8.f, {0.f, 1.30f, 0.f}, {0.f, 1.10f, 0.f}, -20, 30, 20, 20},
        {"head", 1, ColliderShape::Sphere, {0.11f, 0.f, 0.f}, 4.f, {0.f, 1.62f, 0.f}, {0.f, 1.50f, 0.f}, -30, 30, 40, 20},
        {"upperArmL", 1, ColliderShape::Capsule, {0.05f, 0.30f, 0.f}, 2.f, {-0.23f, 1.33f, 0.f}, {-0.23f, 1.48f, 0.f}, -90, 90, 30, 80},
        {"lowerArmL", 3, ColliderShape::Capsule, {0.045f, 0.28f, 0.f}, 1.5f, {-0.23f, 1.03f, 0.f}, {-0.23f, 1.18f, 0.f}, -130, 0, 5, 5},
        {"upperArmR", 1, ColliderShape::Capsule, {0.05f, 0.30f, 0.f}, 2.f, {0.23f, 1.33f, 0.f}, {0.23f, 1.48f, 0.f}, -90, 90, 30, 80},
        {"lowerArmR", 5, ColliderShape::Capsule, {0.045f, 0.28f, 0.f}, 1.5f, {0.23f, 1.03f, 0.f}, {0.23f, 1.18f, 0.f}, -130, 0, 5, 5},
        {"thighL", 0, ColliderShape::Capsule, {0.07f, 0.45f, 0.f}, 5.f, {-0.09f, 0.675f, 0.f}, {-0.09f, 0.90f, 0.f}, -90, 30, 20, 30},
        {"shinL", 7, ColliderShape::Capsule, {0.06f, 0.45f, 0.f}, 3.f, {-0.09f, 0.225f, 0.f}, {-0.09f, 0.45f, 0.f}, 0, 130, 5, 5},
        {"thighR", 0, ColliderShape::Capsule, {0.07f, 0.45f, 0.f}, 5.f, {0.09f, 0.675f, 0.f}, {0.09f, 0.90f, 0.f}, -90, 30, 20, 30},
        {"shinR", 9, ColliderShape::Capsule, {0.06f, 0.45f, 0.f}, 3.f, {0.09f, 0.225f, 0.f}, {0.09f, 0.45f, 0.f}, 0, 130, 5, 5},
    }};
    return parts;
}

inline ColliderDef HumanoidCollider(const HumanoidPart& p) {
    switch (p.shape) {
    case ColliderShape::Box: return ColliderDef::Box(p.size);
    case ColliderShape::Sphere: return ColliderDef::Sphere(p.size.x);
    default: return ColliderDef::Capsule(p.size.x, p.size.y);
    }
}

/// The hips' joint to the world: free to move, its rotation driven.
inline DriveJointDef HumanoidJoint(const HumanoidPart& p, float spring, float damper) {
    DriveJointDef j;
    j.rotationDriveMode = RotationDriveMode::Slerp;
    j.slerpDrive = {spring, damper};
    if (p.parent >= 0) {
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Limited;
        j.lowAngularXLimit = p.lowX;
        j.highAngularXLimit = p.highX;
        j.angularYLimit = p.limitY;
        j.angularZLimit = p.limitZ;
    }
    return j;
}

struct Humanoid {
    std::array<BodyId, kHumanoidParts> bodies;
    std::array<JointId, kHumanoidParts> joints;
};

/// Builds a standing humanoid whose feet touch `feet`; every drive gets the same gains.
inline Humanoid BuildHumanoid(PhysicsWorld& world, Vec3 feet, float spring = 3000.f, float damper = 100.f) {
    Humanoid h;
    const auto& parts = HumanoidParts();
    for (int i = 0; i < kHumanoidParts; ++i) {
        BodyDef b;
        b.mass = parts[i].mass;
        b.position = feet + parts[i].center;
        h.bodies[i] = world.CreateBody(b);
        world.CreateCollider(h.bodies[i], HumanoidCollider(parts[i]));
    }
    for (int i = 0; i < kHumanoidParts; ++i) {
        DriveJointDef j = HumanoidJoint(parts[i], spring, damper);
        j.anchor = parts[i].anchor - parts[i].center;
        if (parts[i].parent >= 0) j.connectedBody = h.bodies[parts[i].parent];
        h.joints[i] = world.CreateJoint(h.bodies[i], j);
    }
    return h;
}

/// Sets spring and damper of every drive of the humanoid.
inline void SetHumanoidDrives(PhysicsWorld& world, const Humanoid& h, float spring, float damper) {
    for (JointId j : h.joints) {
        JointDrive d = world.Joint(j)->Def().slerpDrive;
        d.positionSpring = spring;
        d.positionDamper = damper;
        world.Joint(j)->SetSlerpDrive(d);
    }
}

/// A static ground box whose top face is y = 0.
inline ColliderId AddGround(PhysicsWorld& world, float halfSize = 100.f) {
    ColliderDef g = ColliderDef::Box({2.f * halfSize, 1.f, 2.f * halfSize});
    g.position = {0.f, -0.5f, 0.f};
    return world.CreateCollider({}, g);
}

/// Degrees between a rotation's up axis and the world's.
inline float TiltDegrees(Quat q) { return AngleBetween(q * Vec3(0, 1, 0), Vec3(0, 1, 0)); }

/// A world in which nothing sleeps, so the drives alone must keep a humanoid still.
inline PhysicsWorldDef AwakeWorld() {
    PhysicsWorldDef d;
    d.allowSleep = false;
    return d;
}

/// Where the i-th of many humanoids stands: a grid of ten a row, 1.5 m apart.
inline Vec3 HumanoidGridFeet(int i) {
    constexpr float spacing = 1.5f;
    return {float(i % 10) * spacing - 7.f, 0.002f, float(i / 10) * spacing - 7.f};
}

} // namespace kb::test
