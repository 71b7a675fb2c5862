/*
 * Checks what a level does to the scene it starts in: it resets time, clears timed leftovers, and
 * brings a camera that follows the player's hips. The fixture assembles a camera template and a
 * level template by hand; Build copies the level into the scene, and the next frame runs its
 * start. The last two tests exercise DestroyTimer and UnparentOnAwake alone in bare scenes.
 */
#include "camera/camera_follow.h"
#include "engine/core/template.h"
#include "flow/level.h"
#include "game_test_context.h"
#include "player/player_movement.h"
#include "props/destroy_timer.h"
#include "props/unparent_on_awake.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

class LevelTest : public ::testing::Test {
protected:
    LevelTest() {
        camera = std::make_unique<Template>("Camera");
        camera->Root().AddBehaviour<CameraFollow>();
        camera->Root().GetTransform().SetLocalPosition({0, 2, -20});
        level = std::make_unique<Template>("Level");
        // Holds a plain pointer to the camera template, so the fixture has to keep that template
        // alive as long as levels are built.
        level->Root().AddBehaviour<Level>()->cameraToSpawn = camera.get();
        SceneObject& player = level->CreateObject("Player");
        SceneObject& hips = level->CreateObject("Hips", &player);
        hips.GetTransform().SetLocalPosition({5, 1, 0});
        player.AddBehaviour<PlayerMovement>()->hips = &hips;
    }
    SceneObject& Build() { return ctx.GetScene().Instantiate(*level); }

    test::GameTestContext ctx;
    std::unique_ptr<Template> camera, level;
};

TEST_F(LevelTest, StartRestoresNormalTimeAndTheFirstFixedStep) {
    Time& time = ctx.GetScene().GetTime();
    time.fixedDeltaTime = 0.02f;
    Build();
    // This level must start while the step is still 0.02, since that is the value the later ones
    // bring back after 0.01 and 0.03.
    ctx.Frames(1);
    // A slow-motion death, then a changed step between levels.
    time.timeScale = 0.5f;
    time.fixedDeltaTime = 0.01f;
    Build();
    ctx.Frames(1);
    EXPECT_EQ(time.timeScale, 1.f);
    EXPECT_FLOAT_EQ(time.fixedDeltaTime, 0.02f);
    time.fixedDeltaTime = 0.03f;
    Build();
    ctx.Frames(1);
    EXPECT_FLOAT_EQ(time.fixedDeltaTime, 0.02f); // the first-seen step, ever after
}

TEST_F(LevelTest, StartRemovesLeftoversWithATimer) {
    SceneObject& leftover = ctx.GetScene().CreateObject("Flash");
    // Far longer than the frames run here, so the timer cannot expire and the removal must come
    // from the level's start.
    leftover.AddBehaviour<DestroyTimer>()->timer = 100.f;
    Ref<SceneObject> ref(&leftover);
    ctx.Frames(1);
    EXPECT_TRUE(ref);
    Build();
    ctx.Frames(1);
    EXPECT_FALSE(ref);
}

TEST_F(LevelTest, BringsItsCameraAndHandsItTheHips) {
    SceneObject& root = Build();
    ctx.Frames(1);
    Transform* cam = root.GetTransform().Find("Camera");
    ASSERT_NE(cam, nullptr);
    CameraFollow* follow = CameraFollow::Instance();
    ASSERT_EQ(follow, cam->Owner().GetBehaviour<CameraFollow>());
    ASSERT_NE(follow->Target(), nullptr);
    EXPECT_EQ(follow->Target()->Owner().Name(), "Hips");
    // A destroyed target is replaced by the hips of the first active player.
    SceneObject& other = ctx.GetScene().CreateObject("Other");
    SceneObject& otherHips = ctx.GetScene().CreateObject("OtherHips", &other);
    other.AddBehaviour<PlayerMovement>()->hips = &otherHips;
    // The target is the hips, so its parent is the level's player. Destroying that removes the
    // target and its PlayerMovement together, which leaves Other as the player to find.
    ctx.GetScene().Destroy(&follow->Target()->Owner().GetTransform().Parent()->Owner());
    ctx.Frames(2);
    ASSERT_NE(follow->Target(), nullptr);
    EXPECT_EQ(follow->Target()->Owner().Name(), "OtherHips");
}

TEST(DestroyTimerTest, LastsItsTimeInGameTime) {
    struct Case {
        float timer, timeScale;
        int framesAlive; // frames of 0.1 s before the object is gone
    };
    // The object goes one frame after its time is used up. At half speed a 0.1 s frame counts 0.05
    // s, so 0.3 s takes 6 frames and the object is gone in the 7th.
    for (Case c : {Case{0.f, 1.f, 1}, Case{0.3f, 1.f, 4}, Case{0.3f, 0.5f, 7}}) {
        Scene scene;
        scene.GetTime().timeScale = c.timeScale;
        SceneObject& o = scene.CreateObject("spark");
        o.AddBehaviour<DestroyTimer>()->timer = c.timer;
        Ref<SceneObject> ref(&o);
        int frames = 0;
        // The cap turns an object that is not removed into a failed count instead of an endless
        // loop.
        while (ref && frames < 50) {
            scene.RunFrame(0.1f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesAlive) << c.timer << " at " << c.timeScale;
    }
}

TEST(UnparentOnAwakeTest, DetachesKeepingTheWorldPoseAndOutlivesTheParent) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("parent");
    parent.GetTransform().SetPosition({3, 0, 0});
    SceneObject& child = scene.CreateObject("child", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    child.AddBehaviour<UnparentOnAwake>();
    Ref<SceneObject> ref(&child);
    scene.RunFrame(0.02f);
    EXPECT_EQ(child.GetTransform().Parent(), nullptr);
    // The parent at 3 plus the local offset of 1 gives 4; a detach that kept the local position
    // would leave the child at 1.
    EXPECT_EQ(child.GetTransform().Position(), Vec3(4, 0, 0));
    scene.Destroy(&parent);
    scene.RunFrame(0.02f);
    EXPECT_TRUE(ref);
}

} // namespace
} // namespace kb
