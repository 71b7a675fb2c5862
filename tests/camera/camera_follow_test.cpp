/*
 * Steps a small scene frame by frame and checks where the follow camera and the offset camera end
 * up. The fixture builds a target and a switched-off camera, so a test can set fields first and
 * then call Wake, after which Frames advances time and CamPos reads the result. Speed holds and
 * follow blocks run on timers, so those tests count frames of 0.1 s against the requested
 * durations. The last test needs no target and drives its own scene.
 */
#include "camera/camera_follow.h"
#include "camera/camera_offset.h"
#include "engine/core/scene.h"
#include "scene_test_context.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

class CameraFollowTest : public ::testing::Test, public test::SceneTestContext {
protected:
    CameraFollowTest() : SceneTestContext(0.1f) {
        target = &GetScene().CreateObject("target");
        SceneObject& cam = GetScene().CreateObject("camera");
        // Kept inactive until Wake, so that the start-up work sees the offset, target and flags a
        // test has set.
        cam.SetActive(false);
        follow = cam.AddBehaviour<CameraFollow>();
        follow->startOffset = {0, 0, -10};
        follow->target = target;
    }
    void Wake() { follow->Owner().SetActive(true); }
    Vec3 CamPos() { return follow->GetTransform().Position(); }
    SceneObject* target = nullptr;
    CameraFollow* follow = nullptr;
};

TEST_F(CameraFollowTest, SnapsOnStartThenGlidesAFixedFractionPerFrame) {
    Wake();
    Frames(1);
    EXPECT_EQ(CamPos(), Vec3(0, 0, -10));
    target->GetTransform().SetPosition({10, 0, 0});
    Frames(1);
    EXPECT_NEAR(CamPos().x, 1.f, 1e-5f); // a tenth of the way
    // The fraction is per frame, whatever the frame time or time scale.
    GetScene().GetTime().timeScale = 0.5f;
    // A tenth of the remaining 9 units is added: 1 + 0.9 = 1.9, although this frame is ten times
    // shorter and time runs at half speed.
    Frames(1, 0.01f);
    EXPECT_NEAR(CamPos().x, 1.9f, 1e-5f);
}

// Speeds act as if limited to 0..1: 3 lands on the target like 1, and -1 stays put like 0.
TEST_F(CameraFollowTest, SpeedIsClampedWhenUsed) {
    struct Case { float speed; float x; };
    for (Case c : {Case{1.f, 10.f}, Case{3.f, 10.f}, Case{0.f, 0.f}, Case{-1.f, 0.f}}) {
        follow->SetFollowSpeed(c.speed);
        follow->GetTransform().SetPosition({0, 0, -10});
        target->GetTransform().SetPosition({10, 0, 0});
        Wake();
        // The measured frame has to start from x = 0: the round before can leave the camera at 10,
        // where a speed of 0 would keep it.
        follow->GetTransform().SetPosition({0, 0, -10});
        Frames(1);
        EXPECT_NEAR(CamPos().x, c.x, 1e-5f) << c.speed;
    }
}

TEST_F(CameraFollowTest, AutoOffsetKeepsTheLayout) {
    follow->autoOffset = true;
    follow->GetTransform().SetPosition({1, 2, -3});
    Wake();
    Frames(1);
    EXPECT_EQ(follow->startOffset, Vec3(1, 2, -3));
    EXPECT_EQ(CamPos(), Vec3(1, 2, -3));
}

// Without a target there is nothing to measure an offset from, so autoOffset leaves the fixture's
// startOffset alone.
TEST_F(CameraFollowTest, NoTargetKeepsPositionAndOffset) {
    follow->target = nullptr;
    follow->autoOffset = true;
    follow->GetTransform().SetPosition({5, 5, 5});
    Wake();
    Frames(1);
    EXPECT_EQ(CamPos(), Vec3(5, 5, 5));
    EXPECT_EQ(follow->startOffset, Vec3(0, 0, -10));
    EXPECT_EQ(follow->Target(), nullptr);
}

TEST_F(CameraFollowTest, HoldFollowSpeedWinsOverAPlainSetUntilItEnds) {
    Wake();
    Frames(1);
    follow->SetFollowSpeed(0.5f, 1.f);
    EXPECT_FLOAT_EQ(follow->followSpeed, 0.5f); // the first pass is immediate
    follow->SetFollowSpeed(0.2f);
    Frames(1);
    EXPECT_FLOAT_EQ(follow->followSpeed, 0.5f);
    // With the frame before, 1.6 s have passed, beyond the 1 s hold, so the next plain set lasts.
    Frames(15);
    follow->SetFollowSpeed(0.2f);
    Frames(1);
    EXPECT_FLOAT_EQ(follow->followSpeed, 0.2f); // the hold has ended
}

TEST_F(CameraFollowTest, HoldOfZeroTimeChangesNothing) {
    Wake();
    Frames(1);
    follow->SetFollowSpeed(0.5f, 0.f);
    EXPECT_FLOAT_EQ(follow->followSpeed, 0.1f);
}

TEST_F(CameraFollowTest, ResumeFollowBlocksForScaledTime) {
    Wake();
    Frames(1);
    GetScene().GetTime().timeScale = 0.5f;
    follow->ResumeFollow(0.2f); // 0.2 s of game time = 0.4 s real at half speed
    target->GetTransform().SetPosition({10, 0, 0});
    // Three frames are 0.3 s real but 0.15 s of game time, short of 0.2; the fourth reaches it,
    // and the camera moves in that same frame.
    Frames(3);
    EXPECT_EQ(CamPos().x, 0.f);
    EXPECT_TRUE(follow->blockFollowing);
    Frames(1);
    EXPECT_FALSE(follow->blockFollowing);
    EXPECT_GT(CamPos().x, 0.f);
    EXPECT_LT(CamPos().x, 10.f); // glides, no jump
}

TEST_F(CameraFollowTest, EarliestResumeEndsTheBlockAndBlockFollowingCancelsNothing) {
    Wake();
    Frames(1);
    follow->ResumeFollow(2.f);
    Frames(1, 0.5f);
    follow->ResumeFollow(0.1f);
    Frames(1);
    Frames(1);
    EXPECT_FALSE(follow->blockFollowing);
    follow->BlockFollowing();
    // By the end 0.5 + 0.2 + 2 = 2.7 s have passed since the 2 s resume was asked for; it is still
    // pending after the shorter one and lifts the new block.
    Frames(20); // the 2 s call fires meanwhile
    EXPECT_FALSE(follow->blockFollowing);
}

TEST(CameraOffsetTest, SitsAtOneDisplacedPosition) {
    Scene scene;
    SceneObject& parent = scene.CreateObject("rig");
    SceneObject& child = scene.CreateObject("cam", &parent);
    child.GetTransform().SetLocalPosition({1, 0, 0});
    child.SetActive(false);
    CameraOffset* off = child.AddBehaviour<CameraOffset>();
    off->offset = {0, 4, 0};
    off->lerpSpeed = 0.5f;
    child.SetActive(true);
    // Half of the offset's 4 gives y = 2 on each frame; easing on from the last position would
    // give 3 on the second.
    for (int i = 0; i < 3; ++i) {
        scene.RunFrame(0.02f);
        EXPECT_EQ(child.GetTransform().LocalPosition(), Vec3(1, 2, 0));
    }
}

} // namespace
} // namespace kb
