// The free-look camera turned by the pointer's movement.
#include "camera/fps_camera.h"

#include "engine/core/scene.h"
#include "engine/input/pointer.h"
#include "game_test_context.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(FPSCamera, PitchFollowsThePointerWithinAQuarterTurnAndTheParentYaws) {
    test::GameTestContext ctx;
    SceneObject& rig = ctx.GetScene().CreateObject("Rig");
    SceneObject& cam = ctx.GetScene().CreateObject("Camera", &rig);
    FPSCamera* look = cam.AddBehaviour<FPSCamera>();
    look->rotSpeed = 2.f;
    look->cameraParent = &rig;
    App& app = ctx.GetApp();
    auto step = [&](PointerEvent::Kind kind, Vec2 at) { app.Step(1.f / 60.f, {PointerEvent{kind, at}}); };

    step(PointerEvent::Kind::Down, {100, 100});
    EXPECT_TRUE(app.GetPointer().Locked()) << "asked for before the first frame";
    EXPECT_EQ(look->yRot, 0.f);

    // 50 units up (10 pixels a unit) and 10 to the right.
    step(PointerEvent::Kind::Move, {200, 600});
    EXPECT_EQ(look->yRot, -90.f) << "clamped from -100: looking up";
    const Vec3 forward = cam.GetTransform().LocalRotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(forward.y, 1.f, 1e-5f);
    const Vec3 parentForward = rig.GetTransform().Rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(parentForward.x, std::sin(20.f * kDegToRad), 1e-5f) << "20 degrees to the right";

    step(PointerEvent::Kind::Move, {200, 700});
    EXPECT_EQ(look->yRot, -90.f) << "further up stays at the limit";
    step(PointerEvent::Kind::Move, {200, 650});
    EXPECT_EQ(look->yRot, -80.f) << "and comes back at once";
    step(PointerEvent::Kind::Move, {200, 650});
    EXPECT_EQ(look->yRot, -80.f) << "no movement, no turn";
}

} // namespace
} // namespace kb
