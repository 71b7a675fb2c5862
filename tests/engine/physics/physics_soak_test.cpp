#include "engine/math/math_util.h"
#include "engine/util/random.h"
#include "test_humanoid.h"

#include <gtest/gtest.h>

#include <vector>

namespace kb {
namespace {

float KineticEnergy(const PhysicsWorld& world, BodyId b) {
    const Vec3 v = world.Body(b)->Velocity();
    const Vec3 w = Inverse(world.Body(b)->Rotation() * world.Body(b)->InertiaTensorRotation()) * world.Body(b)->AngularVelocity();
    const Vec3 inertia = world.Body(b)->InertiaTensor();
    return 0.5f * world.Body(b)->Mass() * glm::dot(v, v) + 0.5f * glm::dot(inertia * w, w);
}

// 50 ragdolls, alive or limp, pushed and turned at random for 100 s and then
// left alone for 100 s: nothing may blow up or leave, and everything must
// come to rest. Sleeping is off, so rest is the drives'
// own doing and every step simulates every body.
TEST(PhysicsSoak, FiftyRagdollsTenThousandSteps) {
    PhysicsWorldDef def;
    def.allowSleep = false;
    PhysicsWorld world(def);
    test::AddGround(world);
    Random rng(2024);
    std::vector<test::Humanoid> dolls;
    for (int i = 0; i < 50; ++i) {
        const Vec3 feet{float(i % 10) * 1.2f - 5.4f, 0.002f, float(i / 10) * 1.2f - 2.4f};
        // Living (the game's gains) or dead (slack drives), as the game's enemies are.
        const bool alive = rng.Range(0, 2) == 0;
        dolls.push_back(test::BuildHumanoid(world, feet, alive ? 3000.f : 3.f, alive ? 100.f : 3.f));
    }
    const float bound = 60.f;
    for (int step = 1; step <= 10000; ++step) {
        if (step <= 5000 && step % 500 == 0) {
            for (const test::Humanoid& h : dolls) {
                world.Joint(h.joints[test::kHips])->SetTargetRotation(Euler(0, rng.Range(-180.f, 180.f), 0));
                world.Body(h.bodies[test::kHips])->AddForce({rng.Range(-2.f, 2.f), rng.Range(0.f, 2.f), rng.Range(-2.f, 2.f)},
                               ForceMode::VelocityChange);
            }
        }
        world.Step();
        if (step % 100 != 0) continue;
        for (const test::Humanoid& h : dolls) {
            for (BodyId b : h.bodies) {
                const Vec3 p = world.Body(b)->Position();
                ASSERT_TRUE(IsFinite(p) && IsFinite(world.Body(b)->Velocity()) && IsFinite(world.Body(b)->Rotation())) << "step " << step;
                ASSERT_TRUE(std::abs(p.x) < bound && std::abs(p.z) < bound && p.y > -0.5f && p.y < 20.f)
                    << "step " << step << " at " << p.x << ", " << p.y << ", " << p.z;
            }
        }
    }
    float energy = 0.f;
    for (const test::Humanoid& h : dolls)
        for (BodyId b : h.bodies) energy += KineticEnergy(world, b);
    // 50 ragdolls of 45 kg: 0.2 J is about a centimetre per second each (they
    // move at metres per second while pushed).
    EXPECT_LT(energy, 0.2f);
}

} // namespace
} // namespace kb
