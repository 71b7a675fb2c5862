#include "camera/follow_object.h"

#include "app/game_types.h"
#include "engine/core/scene.h"
#include "engine/math/math_util.h"
#include "game_test_context.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// Moves its object along x every frame update.
class Walker : public Behaviour {
public:
    static constexpr const char* kTypeName = "FollowObjectTestWalker";
    void OnFrame() override { GetTransform().SetPosition(GetTransform().Position() + Vec3(1.f, 0.f, 0.f)); }
};

TEST(FollowObject, SitsAtTheTargetsFinalPositionPlusTheOffsetEachFrame) {
    RegisterGameTypes();
    test::GameTestContext ctx;
    Scene& s = ctx.GetScene();
    // The follower is under a turned, scaled parent and is updated before
    // the target moves: the offset is still in world space and the target's
    // move of this frame is seen.
    SceneObject& parent = s.CreateObject("Rig");
    parent.GetTransform().SetPositionAndRotation({3.f, 0.f, 0.f}, Euler(0.f, 90.f, 0.f));
    parent.GetTransform().SetLocalScale(Vec3(2.f));
    SceneObject& follower = s.CreateObject("LineOfSight", &parent);
    const Quat turn = Euler(10.f, 20.f, 30.f);
    follower.GetTransform().SetRotation(turn);
    auto* follow = follower.AddBehaviour<FollowObject>();
    SceneObject& target = s.CreateObject("Hips");
    target.GetTransform().SetPosition({0.f, 1.f, 0.f});
    target.AddBehaviour<Walker>();
    follow->target = &target;
    follow->offset = {0.f, 0.5f, -1.f};

    for (float x : {1.f, 2.f, 3.f}) {
        ctx.Frames(1);
        EXPECT_LT(Distance(follower.GetTransform().Position(), Vec3(x, 1.5f, -1.f)), 1e-4f) << x;
        EXPECT_LT(Angle(follower.GetTransform().Rotation(), turn), 1e-3f);
    }
}

TEST(FollowObject, WithoutATargetStaysWhereItIs) {
    RegisterGameTypes();
    test::GameTestContext ctx;
    SceneObject& follower = ctx.GetScene().CreateObject("LineOfSight");
    follower.GetTransform().SetPosition({4.f, 5.f, 6.f});
    follower.AddBehaviour<FollowObject>()->offset = {1.f, 1.f, 1.f};
    ctx.Frames(2);
    EXPECT_EQ(follower.GetTransform().Position(), Vec3(4.f, 5.f, 6.f));
}

} // namespace
} // namespace kb
