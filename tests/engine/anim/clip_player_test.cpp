/*
 * Drives a clip player frame by frame and reads the x scale of its object to see where playback
 * stands. The fixture builds the object and its player, and each test assigns a clip before
 * running frames. A frame advances 0.1 s, so with the growing curve the scale reads 1 + 2t at clip
 * time t.
 */
#include "anim_test_scene.h"

#include "engine/anim/clip_player.h"

#include <memory>

namespace kb {
namespace {

class ClipPlayerTest : public AnimTestScene {
protected:
    ClipPlayerTest() {
        object = &GetScene().CreateObject("Badge");
        player = object->AddBehaviour<ClipPlayer>();
    }
    // Scale x from 1 to 3 over 1 s.
    static std::shared_ptr<const AnimationClip> Grow(bool loop) {
        auto clip = std::make_shared<AnimationClip>();
        clip->name = "grow";
        clip->length = 1.f;
        clip->loop = loop;
        ClipCurve c;
        c.property = ClipProperty::ScaleX;
        c.curve = AnimationCurve::Linear(0.f, 1.f, 1.f, 3.f);
        clip->curves.push_back(c);
        return clip;
    }
    float ScaleX() const { return object->GetTransform().LocalScale().x; }

    SceneObject* object = nullptr;
    ClipPlayer* player = nullptr;
};

TEST_F(ClipPlayerTest, PlaysWhileEnabledAndStartsOverWhenEnabledAgain) {
    player->clip = Grow(true);
    EXPECT_TRUE(player->IsPlaying());
    Frames(1); // the first pass shows the first pose
    EXPECT_FLOAT_EQ(ScaleX(), 1.f);
    // Five steps bring the clip to 0.5 s, so the scale is 1 + 2 * 0.5 = 2.
    Frames(5);
    EXPECT_NEAR(ScaleX(), 2.f, 1e-5f);
    player->SetEnabled(false);
    EXPECT_FALSE(player->IsPlaying());
    Frames(3);
    EXPECT_NEAR(ScaleX(), 2.f, 1e-5f);
    player->SetEnabled(true); // between frames: the next pass is a frame in
    // Playback restarts at 0 and this pass already counts 0.1 s, giving 1.2; resuming from 0.5 s
    // would give 2.2.
    Frames(1);
    EXPECT_NEAR(ScaleX(), 1.2f, 1e-5f);
    Frames(10); // 1.1 s: looped
    EXPECT_NEAR(ScaleX(), 1.2f, 1e-5f);
    // Time is not wrapped by the loop: it reads 1.1 while the curve is sampled at 0.1.
    EXPECT_NEAR(player->Time(), 1.1, 1e-5);
}

TEST_F(ClipPlayerTest, ClipThatDoesNotLoopStopsOnItsLastPose) {
    player->clip = Grow(false);
    // One pass at time 0 plus ten steps of 0.1 s land on the clip's length.
    Frames(11);
    EXPECT_FLOAT_EQ(ScaleX(), 3.f);
    EXPECT_FALSE(player->IsPlaying());
    // Finished: the pose is left alone.
    object->GetTransform().SetLocalScale(Vec3(5.f));
    Frames(2);
    EXPECT_FLOAT_EQ(ScaleX(), 5.f);
}

TEST_F(ClipPlayerTest, ClipWithoutLengthIsRefused) {
    // Grow returns a pointer to const, so a copy is needed to change the length.
    auto clip = std::make_shared<AnimationClip>(*Grow(true));
    clip->length = 0.f;
    player->clip = clip;
    Frames(3);
    EXPECT_FLOAT_EQ(ScaleX(), 1.f);
    EXPECT_FALSE(player->IsPlaying());
    // Three frames ran, but the refusal is logged once, not per frame.
    EXPECT_EQ(ErrorsContaining("length 0 is not a finite number above 0"), 1u);
}

} // namespace
} // namespace kb
