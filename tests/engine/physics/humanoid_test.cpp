/*
 * Checks that a jointed figure stands, turns round or collapses according to the gains of its
 * joint drives. Each test builds a fresh Scene, which adds the ground and the figure to a world
 * and records the starting positions. The tests then step the world and compare the hips' tilt and
 * height, or the parts' displacement, with fixed limits or with that start.
 */
#include "engine/math/math_util.h"
#include "test_humanoid.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

using test::BuildHumanoid;
using test::Humanoid;
using test::kHips;
using test::kHumanoidParts;

using test::TiltDegrees;

struct Scene {
    PhysicsWorld world{test::AwakeWorld()};
    Humanoid h;
    std::array<Vec3, kHumanoidParts> start{};
    float standingHeight = 0.f;

    explicit Scene(float spring = 3000.f, float damper = 100.f) {
        test::AddGround(world);
        h = BuildHumanoid(world, {0.f, 0.002f, 0.f}, spring, damper);
        for (int i = 0; i < kHumanoidParts; ++i) start[i] = world.Body(h.bodies[i])->Position();
        standingHeight = start[kHips].y;
    }

    void Run(float seconds) {
        // Rounded to the nearest step, because a quotient such as 1 / 0.02 can land just under 50
        // in floating point and a plain cast would lose a step.
        int steps = int(std::lround(seconds / world.FixedStep()));
        for (int i = 0; i < steps; ++i) world.Step();
    }

    float MaxDisplacement() const {
        float d = 0.f;
        for (int i = 0; i < kHumanoidParts; ++i) d = std::max(d, Distance(world.Body(h.bodies[i])->Position(), start[i]));
        return d;
    }
};

TEST(PhysicsHumanoid, StandsStillAtGameGains) {
    Scene s;
    float worstTilt = 0.f, worstMove = 0.f;
    for (int i = 0; i < 500; ++i) {  // 10 s
        s.world.Step();
        // The worst value over the run is kept, so a sway that recovers before the end still
        // counts.
        worstTilt = std::max(worstTilt, TiltDegrees(s.world.Body(s.h.bodies[kHips])->Rotation()));
        worstMove = std::max(worstMove, s.MaxDisplacement());
    }
    EXPECT_LT(worstTilt, 5.f);
    EXPECT_LT(worstMove, 0.5f);
}

TEST(PhysicsHumanoid, TurnsHalfAroundWithSlerpDrive) {
    Scene s;
    s.Run(1.f);
    s.world.Joint(s.h.joints[kHips])->SetTargetRotation(Euler(0, 180, 0));
    float worstTilt = 0.f, lowest = 10.f;
    for (int i = 0; i < 100; ++i) {  // 2 s
        s.world.Step();
        Quat q = s.world.Body(s.h.bodies[kHips])->Rotation();
        worstTilt = std::max(worstTilt, TiltDegrees(q));
        lowest = std::min(lowest, s.world.Body(s.h.bodies[kHips])->Position().y);
    }
    const Vec3 forward = s.world.Body(s.h.bodies[kHips])->Rotation() * Vec3(0, 0, 1);
    EXPECT_LT(AngleBetween(forward, Vec3(0, 0, -1)), 10.f);
    EXPECT_LT(worstTilt, 10.f);
    EXPECT_GT(lowest, 0.9f * s.standingHeight);
}

TEST(PhysicsHumanoid, CollapsesWithSlackDrives) {
    Scene s;
    s.Run(0.5f);
    // Spring and damper both drop to 3, from 3000 and 100, so the drives can no longer carry the
    // figure's weight.
    test::SetHumanoidDrives(s.world, s.h, 3.f, 3.f);
    s.Run(3.f);
    EXPECT_LT(s.world.Body(s.h.bodies[kHips])->Position().y, 0.5f * s.standingHeight);
}

} // namespace
} // namespace kb
