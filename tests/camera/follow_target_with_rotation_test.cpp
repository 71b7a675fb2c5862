// Standing on a target: the horizontal place copied, the height and the
// yaw smoothed.
#include "camera/follow_target_with_rotation.h"

#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kb {
namespace {

// A scene with one target and one follower wired to it. The scene owns both objects, so the
// pointers are borrowed and usable only while it lives. Members are initialised before the
// constructor body runs, so the scene is ready there although it is declared further down.
struct Follow {
    Follow() {
        target = &scene.CreateObject("Target");
        follow = scene.CreateObject("Follower").AddBehaviour<FollowTargetWithRotation>();
        follow->target = target;
    }
    Transform& Own() { return follow->GetTransform(); }
    Scene scene;
    SceneObject* target = nullptr;
    FollowTargetWithRotation* follow = nullptr;
};

TEST(FollowTargetWithRotation, CopiesTheGroundPlaceAndBlendsTheHeightByTheFrameTime) {
    struct Case {
        float dt;
        float height; // after one frame, from 0 towards 10
    };
    // The blend factor is 7 times the frame time, capped at 1. A 1/60 s frame covers 7/60 of the
    // way, about 1.17, and 1/7 s arrives exactly; at 0.25 s an uncapped factor of 1.75 would
    // overshoot to 17.5.
    for (const Case c : {Case{1.f / 60.f, 10.f * 7.f / 60.f}, Case{1.f / 7.f, 10.f}, Case{0.25f, 10.f}}) {
        SCOPED_TRACE(c.dt);
        Follow f;
        f.target->GetTransform().SetPosition({3.f, 10.f, -2.f});
        f.target->GetTransform().SetRotation(Euler(10.f, 70.f, 5.f));
        f.scene.RunFrame(c.dt);
        const Vec3 at = f.Own().Position();
        EXPECT_FLOAT_EQ(at.x, 3.f);
        EXPECT_FLOAT_EQ(at.z, -2.f);
        EXPECT_NEAR(at.y, c.height, 1e-4f);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped.
        EXPECT_NEAR(std::abs(glm::dot(f.Own().Rotation(), Euler(10.f, 70.f, 5.f))), 1.f, 1e-6f) << "the rotation copied";
    }
}

TEST(FollowTargetWithRotation, SmoothsTheYawTheShorterWayAndCopiesTheTilt) {
    Follow f;
    f.follow->eualerAnglesLerp = true;
    f.follow->lerpSpeed = 0.5f;
    f.Own().SetRotation(Euler(0.f, 350.f, 0.f));
    f.target->GetTransform().SetRotation(Euler(20.f, 10.f, 0.f));
    f.scene.RunFrame(1.f / 60.f);
    // Half of the 20 degrees through 0, not back through 180.
    EXPECT_NEAR(std::abs(glm::dot(f.Own().Rotation(), Euler(20.f, 0.f, 0.f))), 1.f, 1e-5f);
    // The remaining 10 degrees are halved again, giving 5, while the tilt was already copied whole
    // in the first frame.
    f.scene.RunFrame(1.f / 60.f);
    EXPECT_NEAR(std::abs(glm::dot(f.Own().Rotation(), Euler(20.f, 5.f, 0.f))), 1.f, 1e-5f);
}

TEST(FollowTargetWithRotation, DoesNothingWithoutATarget) {
    Follow f;
    f.follow->target = nullptr;
    f.Own().SetPosition({1.f, 2.f, 3.f});
    f.scene.RunFrame(1.f / 60.f);
    EXPECT_EQ(f.Own().Position(), Vec3(1.f, 2.f, 3.f));
}

} // namespace
} // namespace kb
