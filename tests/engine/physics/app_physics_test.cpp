/*
 * Drops a box onto a floor through the app's frame loop and checks the fixed-step fall and the
 * resting height.
 */
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_system.h"
#include "game_test_context.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(AppPhysics, TheRunSimulatesItsSceneAtTheFixedStep) {
    test::GameTestContext ctx;
    Scene& scene = ctx.GetScene();
    EXPECT_EQ(PhysicsSystem::Of(scene), &ctx.GetApp().GetPhysics());

    SceneObject& floor = scene.CreateObject("Floor");
    floor.GetTransform().SetPosition({0.f, -0.5f, 0.f});
    floor.AddBehaviour<BoxCollider>()->SetSize({10.f, 1.f, 10.f});
    SceneObject& box = scene.CreateObject("Box");
    box.GetTransform().SetPosition({0.f, 1.f, 0.f});
    box.AddBehaviour<Body>();
    box.AddBehaviour<BoxCollider>();

    ctx.Frames(3);  // 3 frames of 1/60 s: two physics steps of 0.02 s
    const float fallen = 1.f - box.GetTransform().Position().y;
    // After step one v = g·dt and x = g·dt²; step two moves another 2·g·dt², so the sum is
    // 3·g·dt², about 0.0118 m.
    EXPECT_NEAR(fallen, 9.81f * 0.02f * 0.02f * 3.f, 1e-4f) << "v and x after two semi-implicit steps";
    ctx.Seconds(2.f);
    // The floor's top is at −0.5 + 0.5 = 0, so a box of unit height rests with its centre at 0.5.
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
}

} // namespace
} // namespace kb
