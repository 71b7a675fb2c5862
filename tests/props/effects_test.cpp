// The visual effects frame by frame with a fixed delta of a quarter second
// (exact in binary, so the sums below are exact too).
#include "engine/core/scene.h"
#include "engine/renderer/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/image.h"
#include "props/color_lerp_effect.h"
#include "props/flickering_material.h"
#include "props/rotation_loop.h"
#include "props/scale_effect.h"
#include "props/scale_with_curve.h"
#include "scene_test_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kb {
namespace {

// A duration of 0.5 is two frames, and most expected values below are counted that way. Another
// delta would change them, and one that is not exact in binary would break the plain float
// comparisons.
constexpr float kDt = 0.25f;

struct EffectScene : test::SceneTestContext {
    EffectScene() : SceneTestContext(kDt) {}
    // Each call makes a new object named after the type. No frame has run when it returns, so a
    // test can still set fields before the first one.
    template <class T> T& Add() { return *GetScene().CreateObject(T::kTypeName).template AddBehaviour<T>(); }
};

float ScaleX(const Behaviour& b) { return b.GetTransform().LocalScale().x; }

// The share covered is 7% times the progress of the run. The start makes the first step itself:
// 0.25 of 0.5 s is half, so 1 + 0.5 * 0.07 = 1.035. The next frame has full progress and covers 7%
// of the remaining 0.965, and the one after sets the final scale.
TEST(ScaleEffect, CoversAGrowingShareOfTheWayEachFrameThenSnapsAndAReplayJumps) {
    EffectScene s;
    ScaleEffect& e = s.Add<ScaleEffect>();
    e.finalScale = Vec3(2.f);
    e.duration = 0.5f;
    s.Frames(1); // captures the starting scale, 1
    e.StartEffect();
    EXPECT_FLOAT_EQ(ScaleX(e), 1.f + 1.f * 0.5f * 0.07f) << "the first step at once: half the run, 3.5% of the way";
    s.Frames(1);
    EXPECT_FLOAT_EQ(ScaleX(e), 1.035f + 0.965f * 0.07f) << "the full 7% of what is left";
    s.Frames(1);
    EXPECT_FLOAT_EQ(ScaleX(e), 2.f) << "the run's time is up: the final scale";
    EXPECT_FLOAT_EQ(e.duration, 0.f) << "spent";

    // The run spent its duration: a second start jumps.
    e.GetTransform().SetLocalScale(Vec3(5.f));
    // The scale was moved to 5 first, so landing on 2 can only come from this call.
    e.StartEffect();
    EXPECT_FLOAT_EQ(ScaleX(e), 2.f);
}

TEST(ScaleEffect, ASecondStartDuringARunRestartsFromTheStartScaleAndBothEndAtTheFinalScale) {
    EffectScene s;
    ScaleEffect& e = s.Add<ScaleEffect>();
    e.finalScale = Vec3(2.f);
    e.duration = 0.5f;
    s.Frames(1);
    e.StartEffect();
    // The first start already took 0.25 off the duration. The second works from the starting scale
    // 1 and gives 1.07; going on from the 1.035 already reached would give about 1.103.
    e.StartEffect(); // a quarter second of the run left: all of its progress in one step
    EXPECT_FLOAT_EQ(ScaleX(e), 1.f + 1.f * 0.07f);
    s.Frames(1);
    EXPECT_FLOAT_EQ(ScaleX(e), 2.f);
}

TEST(ScaleEffect, ZeroDurationSetsTheFinalScaleAtOnceAndAwakeRunsStartFromZero) {
    EffectScene s;
    ScaleEffect& now = s.Add<ScaleEffect>();
    now.finalScale = Vec3(3.f);
    s.Frames(1);
    now.StartEffect();
    EXPECT_FLOAT_EQ(ScaleX(now), 3.f);

    // Started on creation, before the starting scale is captured (zero).
    SceneObject& o = s.GetScene().CreateObject("Awake");
    // Inactive while it is set up, so that switching it on starts the effect with these values.
    o.SetActive(false);
    ScaleEffect& awake = *o.AddBehaviour<ScaleEffect>();
    awake.activateOnAwake = true;
    awake.finalScale = Vec3(2.f);
    awake.duration = 0.5f;
    o.SetActive(true);
    // From a start of zero the first step reaches 2 * 0.5 * 0.07 = 0.07, although the object's own
    // scale was 1.
    EXPECT_FLOAT_EQ(ScaleX(awake), 2.f * 0.5f * 0.07f);
    s.Frames(1);
    // The capture comes with the first frame, after the effect has already changed the scale, so
    // the original 1 is lost.
    EXPECT_FLOAT_EQ(awake.startScale.x, 0.07f) << "what the first step reached";
}

TEST(ScaleWithCurve, FollowsTheCurveAndLoopsOrStopsForGood) {
    for (bool loop : {true, false}) {
        SCOPED_TRACE(loop ? "loop" : "once");
        EffectScene s;
        ScaleWithCurve& e = s.Add<ScaleWithCurve>();
        e.type = curveType::oneCurveType;
        e.curve = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
        e.startLocScale = Vec3(1.f);
        e.scaleFactor = 2.f;
        e.loop = loop;
        std::vector<float> scales;
        for (int i = 0; i < 7; ++i) {
            s.Frames(1);
            scales.push_back(ScaleX(e));
        }
        // The pass ends at curve time 1; a loop starts over in that frame.
        const std::vector<float> expected = loop ? std::vector<float>{1.5f, 2.f, 2.5f, 3.f, 1.5f, 2.f, 2.5f}
                                                 : std::vector<float>{1.5f, 2.f, 2.5f, 3.f, 3.f, 3.f, 3.f};
        EXPECT_EQ(scales, expected);
        EXPECT_EQ(e.isDone, !loop);
    }
}

TEST(ScaleWithCurve, ThreeCurvesDriveTheAxesAndNothingMovesWhileStopped) {
    EffectScene s;
    ScaleWithCurve& e = s.Add<ScaleWithCurve>();
    e.curveX = AnimationCurve::Linear(0.f, 0.f, 1.f, 1.f);
    e.curveY = AnimationCurve::Constant(0.f, 1.f, -0.5f);
    e.startLocScale = Vec3(1.f);
    e.startAnimation = false;
    s.Frames(2);
    EXPECT_EQ(e.GetTransform().LocalScale(), Vec3(1.f));
    // The clock must stand still too: had it run during the two stopped frames, the next one would
    // read the X curve at 0.75 and not at 0.25.
    EXPECT_EQ(e.currTime, 0.f);
    e.startAnimation = true;
    s.Frames(1);
    // Each curve is added to its own axis: 1 + 0.25 and 1 - 0.5. The Z curve was left unset and
    // adds nothing.
    EXPECT_EQ(e.GetTransform().LocalScale(), Vec3(1.25f, 0.5f, 1.f));
}

// An opaque black image with a blend to white, so the red channel alone reads as the progress. The
// frame at the end must come before any start, as the way back of a loop leads to the captured
// colour.
struct ColorScene : EffectScene {
    ColorScene() {
        image = &Add<Image>();
        image->color = Color(0.f, 0.f, 0.f, 1.f);
        effect = image->Owner().AddBehaviour<ColorLerpEffect>();
        effect->img = image;
        effect->finalColor = Color(1.f);
        effect->duration = 0.5f;
        Frames(1); // captures the image's colour
    }
    float Red() const { return image->color.x; }
    Image* image = nullptr;
    ColorLerpEffect* effect = nullptr;
};

// Red goes from 0 to 0.5 in the first phase. The way back begins at that 0.5, holds it for its t =
// 0 step, then goes halfway to black, 0.25. Neither end colour is reached, and the fourth frame
// only clears the flag.
TEST(ColorLerpEffect, BlendsTowardsTheColourAndWithLoopBackWithoutSnapping) {
    ColorScene s;
    s.effect->loop = true;
    s.effect->StartEffect();
    std::vector<float> reds{s.Red()};
    std::vector<bool> running{s.effect->isExcecuting};
    for (int i = 0; i < 4; ++i) {
        s.Frames(1);
        reds.push_back(s.Red());
        running.push_back(s.effect->isExcecuting);
    }
    // Each phase's first step uses t = 0; the second half the way.
    EXPECT_EQ(reds, (std::vector<float>{0.f, 0.5f, 0.5f, 0.25f, 0.25f}));
    EXPECT_EQ(running, (std::vector<bool>{true, true, true, true, false}));
}

// All runs share one flag, so it says nothing about how many are active: it turns false when the
// first run ends, one frame before the third does. The third blends from the colour it finds, so
// halfway from 0.5 to white is 0.75.
TEST(ColorLerpEffect, ASecondStartOnlyClearsTheFlagAndAThirdRunsAlongside) {
    ColorScene s;
    s.effect->StartEffect();
    s.Frames(1); // red 0.5
    s.effect->StartEffect();
    EXPECT_FALSE(s.effect->isExcecuting);
    EXPECT_FLOAT_EQ(s.Red(), 0.5f) << "the second start blends nothing";
    s.effect->StartEffect();
    EXPECT_TRUE(s.effect->isExcecuting);
    EXPECT_FLOAT_EQ(s.Red(), 0.5f) << "its first step uses t = 0";
    s.Frames(1);
    // The first run is over and clears the flag; the third blends half the way.
    EXPECT_FLOAT_EQ(s.Red(), 0.75f);
    EXPECT_FALSE(s.effect->isExcecuting);
    s.Frames(1);
    EXPECT_FLOAT_EQ(s.Red(), 0.75f) << "the third run is over too";
}

TEST(ColorLerpEffect, ZeroDurationChangesNothing) {
    ColorScene s;
    s.effect->duration = 0.f;
    // With the loop on, this covers the way back as well: neither phase may touch the colour.
    s.effect->loop = true;
    s.effect->StartEffect();
    EXPECT_FALSE(s.effect->isExcecuting);
    EXPECT_EQ(s.image->color, Color(0.f, 0.f, 0.f, 1.f));
}

// A lamp with a faint emission of 0.1 and a coefficient of 1, so a flash peaks at 1.1. The readers
// go through the renderer's own material; the shared one is kept aside to show that it does not
// change.
struct FlashScene : EffectScene {
    FlashScene() {
        shared->SetColor("_EmissionColor", Color(0.1f, 0.1f, 0.1f, 1.f));
        renderer = &Add<MeshRenderer>();
        renderer->SetSharedMaterial(shared);
        flash = renderer->Owner().AddBehaviour<FlickeringMaterial>();
        flash->rnd = renderer;
        flash->dur = 0.5f;
        flash->maxColorCoef = 1.f;
        Frames(1);
    }
    float Emission() { return renderer->GetMaterial().GetColor("_EmissionColor").x; }
    bool Keyword() { return renderer->GetMaterial().IsKeywordEnabled("_EMISSION"); }
    std::shared_ptr<Material> shared = std::make_shared<Material>(ShaderKind::Lit, "lamp");
    MeshRenderer* renderer = nullptr;
    FlickeringMaterial* flash = nullptr;
};

// Two steps up and two down, the first made by the start itself: 0.6, 1.1, 0.6, 0.1. The emission
// is back at 0.1 after the third frame, but the keyword and the flag stay on until the fourth.
TEST(FlickeringMaterial, RisesAndFallsOverTheDurationThenRestoresAndSwitchesTheKeywordOff) {
    FlashScene s;
    s.flash->StartEffect();
    std::vector<float> emission{s.Emission()};
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(s.Keyword());
        EXPECT_TRUE(s.flash->isFlickering);
        // Called at the peak, where a restart would disturb the falling values that follow.
        if (i == 1) s.flash->StartEffect(); // during the flash: nothing
        s.Frames(1);
        emission.push_back(s.Emission());
    }
    const std::vector<float> expected{0.6f, 1.1f, 0.6f, 0.1f, 0.1f};
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_NEAR(emission[i], expected[i], 1e-5f) << "step " << i;
    EXPECT_NEAR(s.renderer->GetMaterial().GetColor("_EmissionColor").w, 1.f, 1e-5f) << "alpha back too";
    EXPECT_FALSE(s.Keyword());
    EXPECT_FALSE(s.flash->isFlickering);
    EXPECT_FLOAT_EQ(s.shared->GetColor("_EmissionColor").x, 0.1f) << "the shared material is untouched";
}

// No frame runs after the start, so the call itself must restore the colour and switch the keyword
// off.
TEST(FlickeringMaterial, ZeroDurationEndsAtOnce) {
    FlashScene s;
    s.flash->dur = 0.f;
    s.flash->StartEffect();
    EXPECT_FALSE(s.flash->isFlickering);
    EXPECT_FALSE(s.Keyword());
    EXPECT_FLOAT_EQ(s.Emission(), 0.1f);
}

TEST(RotationLoop, SpinsAboutItsOwnAxesUntilItsTimerRunsOut) {
    struct Case {
        const char* what;
        bool enableTimer;
        float timer;
        float yaw; // after four frames
    };
    // 90 degrees per second at speed 2: 45 degrees a frame.
    for (const Case& c : {Case{"no timer", false, 0.f, 180.f}, Case{"timer 0.3 s: the frame that runs it out still turns", true, 0.3f, 90.f},
                          Case{"timer 0", true, 0.f, 0.f}}) {
        SCOPED_TRACE(c.what);
        EffectScene s;
        RotationLoop& r = s.Add<RotationLoop>();
        r.GetTransform().SetLocalRotation(Euler(0.f, 0.f, 90.f));
        r.rotationDir = Vec3(0.f, 90.f, 0.f);
        r.speed = 2.f;
        r.enableTimer = c.enableTimer;
        r.timer = c.timer;
        s.Frames(4);
        // The spin is multiplied on the right, which makes it a turn about the object's own axes;
        // the tilt of 90 degrees about Z is there to tell that from a turn about the parent's
        // axes.
        const Quat expected = Euler(0.f, 0.f, 90.f) * Euler(0.f, c.yaw, 0.f);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped.
        EXPECT_NEAR(std::abs(glm::dot(r.GetTransform().LocalRotation(), expected)), 1.f, 1e-5f);
    }
}

} // namespace
} // namespace kb
