// The free-look camera turned by the pointer's movement.
#include "camera/fps_camera.h"

#include "engine/core/scene.h"
#include "engine/input/pointer.h"
#include "engine/core/template.h"
#include "engine/render/camera.h"
#include "game_test_context.h"
#include "shipped_content.h"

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
    // Runs one 1/60 s frame with a single pointer event, so each expectation below shows the
    // result of the event just before it.
    auto step = [&](PointerEvent::Kind kind, Vec2 at) { app.Step(1.f / 60.f, {PointerEvent{kind, at}}); };

    // The first event only gives later movement a starting point, so the pitch is still 0 after
    // it.
    step(PointerEvent::Kind::Down, {100, 100});
    EXPECT_TRUE(app.GetPointer().Locked()) << "asked for before the first frame";
    EXPECT_EQ(look->yRot, 0.f);

    // 50 units up (10 pixels a unit) and 10 to the right.
    step(PointerEvent::Kind::Move, {200, 600});
    // 50 units times the speed of 2 make 100 degrees, and upward movement lowers the pitch, hence
    // -100 before the clamp.
    EXPECT_EQ(look->yRot, -90.f) << "clamped from -100: looking up";
    // Pitch is read from the camera's local rotation and yaw from the rig, because the two turns
    // are kept on separate objects. 10 units to the right times 2 give the 20 degrees checked
    // below.
    const Vec3 forward = cam.GetTransform().LocalRotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(forward.y, 1.f, 1e-5f);
    const Vec3 parentForward = rig.GetTransform().Rotation() * Vec3(0, 0, 1);
    EXPECT_NEAR(parentForward.x, std::sin(20.f * kDegToRad), 1e-5f) << "20 degrees to the right";

    step(PointerEvent::Kind::Move, {200, 700});
    EXPECT_EQ(look->yRot, -90.f) << "further up stays at the limit";
    // 50 pixels down are 5 units, so 10 degrees back from the stored -90. If the excess beyond the
    // limit were kept, the pitch would still be pinned at -90 here.
    step(PointerEvent::Kind::Move, {200, 650});
    EXPECT_EQ(look->yRot, -80.f) << "and comes back at once";
    step(PointerEvent::Kind::Move, {200, 650});
    EXPECT_EQ(look->yRot, -80.f) << "no movement, no turn";
}

// The shipped free-look camera added to the first level, as a designer
// switches it on: its view is drawn instead of the level camera's.
TEST(FPSCamera, TheShippedFreeLookCameraTakesOverTheLevelsView) {
    test::GameTestContext ctx;
    test::ShippedContent content(ctx.GetApp());
    const Template* level = content.Find("level_tutorial_0");
    const Template* freeLook = content.Find("free_look_camera");
    // Stops the test when either template is missing, since both are dereferenced next.
    ASSERT_TRUE(level && freeLook);
    SceneObject& root = ctx.GetScene().Instantiate(*level);
    SceneObject& rig = ctx.GetScene().Instantiate(*freeLook, &root);
    ctx.Frames(2);
    Camera* main = Camera::Main(ctx.GetScene());
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->Owner().Name(), "Eye");
    EXPECT_NE(main->GetBehaviour<FPSCamera>(), nullptr);
    // The parent check ties the main camera to the rig added here and not to one that came with
    // the level.
    EXPECT_EQ(&main->Owner().GetTransform().Parent()->Owner(), &rig);
    EXPECT_TRUE(ctx.GetApp().GetPointer().Locked());
}

} // namespace
} // namespace kb
