#pragma once
// Small helpers for the physics tests: log capture and quick bodies.
#include "engine/physics_world/physics_world.h"
#include "error_log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kb::test {

inline void ExpectNear(Vec3 a, Vec3 b, float eps, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

/// A dynamic body with one sphere collider.
inline BodyId AddBall(PhysicsWorld& world, Vec3 position, float radius = 0.5f, float mass = 1.f, BodyDef def = {}) {
    def.position = position;
    def.mass = mass;
    BodyId b = world.CreateBody(def);
    world.CreateCollider(b, ColliderDef::Sphere(radius));
    return b;
}

inline void StepFor(PhysicsWorld& world, float seconds) {
    const int steps = int(seconds / world.FixedStep() + 0.5f);
    for (int i = 0; i < steps; ++i) world.Step();
}

} // namespace kb::test
