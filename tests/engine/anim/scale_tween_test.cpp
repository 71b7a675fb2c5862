/*
 * Checks scale tweens from start to finish by running scene frames and reading the button's local
 * scale. Tweens are started through static calls on a transform and advanced by the fixture's
 * animation system, whose tween count shows whether finished, replaced or orphaned entries are
 * dropped. A frame is 0.1 s of real time, which the scene's time scale turns into game time.
 */
#include "anim_test_scene.h"

#include "engine/anim/scale_tween.h"

#include <limits>

namespace kb {
namespace {

class ScaleTweenTest : public AnimTestScene {
protected:
    ScaleTweenTest() : button(&GetScene().CreateObject("Button")) {}
    Transform& T() { return button->GetTransform(); }
    SceneObject* button;
};

TEST_F(ScaleTweenTest, ReachesTheEndScaleAtTheEndTimeInScaledTime) {
    GetScene().GetTime().timeScale = 0.5f;
    ASSERT_TRUE(ScaleTween::Start(T(), 1.f, 1.15f, 1.f));
    EXPECT_EQ(T().LocalScale(), Vec3(1.f));
    Frames(10); // 1 s of real time, 0.5 s of game time: half-way
    // Half of the way from 1 to 1.15 is 1 + 0.15 * 0.5 = 1.075.
    EXPECT_NEAR(T().LocalScale().x, 1.075f, 1e-4f);
    EXPECT_EQ(T().LocalScale().x, T().LocalScale().z);
    // 19 frames give 0.95 s of game time, just short of the 1 s duration, so the tween must still
    // be running.
    Frames(9);
    EXPECT_TRUE(ScaleTween::IsRunning(T()));
    EXPECT_LT(T().LocalScale().x, 1.15f);
    Frames(1); // 2 s of real time
    // The end is compared exactly: the last step has to land on the end value itself, with no
    // rounding left over.
    EXPECT_EQ(T().LocalScale(), Vec3(1.15f));
    EXPECT_FALSE(ScaleTween::IsRunning(T()));
    EXPECT_EQ(system.TweenCount(), 0u);
}

TEST_F(ScaleTweenTest, EasingShapesTheWayButNotTheEnds) {
    struct Case {
        Easing easing;
        float lo, hi; // the value half-way lies in (lo, hi)
    };
    // At half time QuadOut has covered 1 - 0.5 * 0.5 = 0.75 of the way (1.75) and QuadIn 0.5 * 0.5
    // = 0.25 (1.25); the other two are at 0.5.
    for (const Case& c : {Case{Easing::Linear, 1.499f, 1.501f}, Case{Easing::QuadOut, 1.7f, 1.8f},
                          Case{Easing::QuadIn, 1.2f, 1.3f}, Case{Easing::SineInOut, 1.499f, 1.501f}}) {
        SCOPED_TRACE(testing::Message() << "easing " << int(c.easing));
        ASSERT_TRUE(ScaleTween::Start(T(), 1.f, 2.f, 0.4f, c.easing));
        // Two of the four frames that make up 0.4 s.
        Frames(2);
        EXPECT_GT(T().LocalScale().x, c.lo);
        EXPECT_LT(T().LocalScale().x, c.hi);
        Frames(2);
        EXPECT_EQ(T().LocalScale(), Vec3(2.f));
    }
}

TEST_F(ScaleTweenTest, StopsWhenItsObjectIsDestroyed) {
    ASSERT_TRUE(ScaleTween::Start(T(), 1.f, 2.f, 1.f));
    Frames(2);
    // The button pointer dangles once that frame ends, so T() must not be called after it.
    GetScene().Destroy(button);
    Frames(1); // destroyed at the end of this frame
    // A new object, likely in the freed handle slot, is not touched.
    SceneObject& other = GetScene().CreateObject("Other");
    Frames(10);
    EXPECT_EQ(other.GetTransform().LocalScale(), Vec3(1.f));
    EXPECT_EQ(system.TweenCount(), 0u);
}

TEST_F(ScaleTweenTest, NewTweenReplacesTheRunningOne) {
    ASSERT_TRUE(ScaleTween::Start(T(), 1.f, 2.f, 1.f));
    Frames(3);
    // To takes no start value; it replaces the tween that is 0.3 s into its run.
    ASSERT_TRUE(ScaleTween::To(T(), 0.5f, 0.2f));
    EXPECT_EQ(system.TweenCount(), 1u);
    Frames(2);
    EXPECT_EQ(T().LocalScale(), Vec3(0.5f));
    // This brings the total to ten frames, the moment the first tween would have ended at 2 had it
    // survived.
    Frames(5);
    EXPECT_EQ(T().LocalScale(), Vec3(0.5f));
}

TEST_F(ScaleTweenTest, StopLeavesTheScaleWhereItIs) {
    ASSERT_TRUE(ScaleTween::Start(T(), 1.f, 2.f, 1.f));
    Frames(5);
    ScaleTween::Stop(T());
    const Vec3 held = T().LocalScale();
    Frames(5);
    EXPECT_EQ(T().LocalScale(), held);
}

TEST_F(ScaleTweenTest, ZeroDurationSetsTheEndAtOnce) {
    ASSERT_TRUE(ScaleTween::Start(T(), 3.f, 0.5f, 0.f));
    // No frame has run yet, so Start itself must write the end scale.
    EXPECT_EQ(T().LocalScale(), Vec3(0.5f));
    EXPECT_FALSE(ScaleTween::IsRunning(T()));
}

TEST_F(ScaleTweenTest, RefusesBadNumbersAndScenesWithoutTheSystem) {
    EXPECT_FALSE(ScaleTween::Start(T(), 1.f, std::numeric_limits<float>::quiet_NaN(), 1.f));
    EXPECT_EQ(ErrorsContaining("not finite"), 1u);
    // The bad number is tried first, while the system is still there, so that each refusal has its
    // own cause and message.
    GetScene().RemoveSystem(&system);
    EXPECT_FALSE(ScaleTween::To(T(), 2.f, 1.f));
    EXPECT_EQ(ErrorsContaining("no AnimationSystem"), 1u);
    EXPECT_EQ(T().LocalScale(), Vec3(1.f));
}

} // namespace
} // namespace kb
