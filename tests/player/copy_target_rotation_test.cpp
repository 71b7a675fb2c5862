/*
 * Checks that a box held by a drive joint turns to match a target object through
 * CopyTargetRotation. The fixture's Follower builds the box, joint and copying component and keeps
 * the joint, so a test can read what reaches it. The first tests compare CopyRotation with the
 * joint's target at the start pose, after a turn and with no target. The last one runs the whole
 * chain: clip, animated bone, copied rotation, joint drive, turning body.
 */
#include "app/game_types.h"
#include "engine/anim/animator.h"
#include "engine/math/rotation.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/drive_joint.h"
#include "game_test_context.h"
#include "player/copy_target_rotation.h"

#include <gtest/gtest.h>

#include <memory>

namespace kb {
namespace {

// The rotation taking a to b is normalised before its angle is read, so rounding in the product
// does not distort it. The result is in degrees, and so are the tolerances below.
float DegreesBetween(Quat a, Quat b) { return glm::degrees(glm::angle(Normalized(glm::inverse(a) * b))); }

class CopyTargetRotationTest : public ::testing::Test {
protected:
    CopyTargetRotationTest() {
        RegisterGameTypes();
        ctx.GetScene().GetTime().fixedDeltaTime = 0.02f;
    }
    /// A weightless box held in place by a drive joint to the world, copying `target`.
    CopyTargetRotation& Follower(SceneObject& target, float spring = 400.f, float damper = 20.f) {
        SceneObject& o = ctx.GetScene().CreateObject("Follower");
        Body* body = o.AddBehaviour<Body>();
        body->SetUseGravity(false);
        o.AddBehaviour<BoxCollider>()->SetSize({0.2f, 0.6f, 0.2f});
        joint = o.AddBehaviour<DriveJoint>();
        // With the three linear axes locked, the drives can only turn the box in place.
        for (int axis = 0; axis < 3; ++axis) joint->SetLinearMotion(axis, JointMotion::Locked);
        joint->SetAngularXDrive({spring, damper});
        joint->SetAngularYZDrive({spring, damper});
        auto* copy = o.AddBehaviour<CopyTargetRotation>();
        // The target must be set before the first frame, because its rotation at that point
        // becomes the reference pose.
        copy->target = &target;
        return *copy;
    }

    test::GameTestContext ctx;
    DriveJoint* joint = nullptr;
};

TEST_F(CopyTargetRotationTest, IsTheIdentityAtTheStartPose) {
    SceneObject& bone = ctx.GetScene().CreateObject("Bone");
    const Quat start = Euler({10.f, 20.f, 30.f});
    bone.GetTransform().SetLocalRotation(start);
    CopyTargetRotation& copy = Follower(bone);
    ctx.Frames(1);
    EXPECT_EQ(copy.cJoint.Get(), joint);
    // The 10, 20, 30 degree start pose is stored as the reference, so an already turned bone still
    // asks the joint for no turn.
    EXPECT_LT(DegreesBetween(copy.targetInitRotation, start), 1e-3f);
    EXPECT_LT(DegreesBetween(copy.CopyRotation(), Identity()), 1e-3f);
    EXPECT_LT(DegreesBetween(joint->TargetRotation(), Identity()), 1e-3f);
}

TEST_F(CopyTargetRotationTest, ATurnAboutTheTargetsLocalXComesOutInverted) {
    SceneObject& bone = ctx.GetScene().CreateObject("Bone");
    const Quat start = Euler({0.f, 35.f, 0.f});
    bone.GetTransform().SetLocalRotation(start);
    CopyTargetRotation& copy = Follower(bone);
    ctx.Frames(1);
    // Multiplying on the right turns the bone about its own x axis. The 35 degree start then
    // cancels: inverse(start * q) * start is inverse(q), which is -90 degrees about x.
    bone.GetTransform().SetLocalRotation(start * glm::angleAxis(glm::radians(90.f), Vec3(1, 0, 0)));
    const Quat expected = glm::angleAxis(glm::radians(-90.f), Vec3(1, 0, 0));
    EXPECT_LT(DegreesBetween(copy.CopyRotation(), expected), 1e-3f);
    ctx.Frames(1); // the joint gets it after the frame updates
    EXPECT_LT(DegreesBetween(joint->TargetRotation(), expected), 1e-3f);
}

TEST_F(CopyTargetRotationTest, WithoutATargetTheJointIsLeftAlone) {
    SceneObject& bone = ctx.GetScene().CreateObject("Bone");
    CopyTargetRotation& copy = Follower(bone);
    const Quat set = Euler({0.f, 0.f, 40.f});
    joint->SetTargetRotation(set);
    copy.target = nullptr;
    ctx.Frames(2);
    EXPECT_LT(DegreesBetween(joint->TargetRotation(), set), 1e-3f);
    // Clearing the target before any frame leaves the joint's 40 degrees in place, while
    // CopyRotation falls back to the identity.
    EXPECT_LT(DegreesBetween(copy.CopyRotation(), Identity()), 1e-3f);
}

TEST_F(CopyTargetRotationTest, ADrivenBodyFollowsAnAnimatedBone) {
    // The bone swings 60° about x over a second, then holds.
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "swing";
    clip->length = 2.f;
    ClipCurve curve;
    curve.path = "Bone";
    curve.property = ClipProperty::EulerX;
    // The slope of 60 matches the 60 degrees gained in the first second, so the bone stands at 30
    // degrees at 0.5 s. The last two keys hold 60.
    curve.curve = AnimationCurve({{0.f, 0.f, 60.f, 60.f, KeyMode::Linear}, {1.f, 60.f, 0.f, 0.f, KeyMode::Linear}, {2.f, 60.f}});
    clip->curves.push_back(curve);
    auto controller = std::make_shared<AnimatorController>();
    controller->states.push_back({.name = "Swing", .clip = clip});

    SceneObject& rig = ctx.GetScene().CreateObject("Rig");
    SceneObject& bone = ctx.GetScene().CreateObject("Bone", &rig);
    rig.AddBehaviour<Animator>()->controller = controller;
    Follower(bone);
    Body* body = joint->Owner().GetBehaviour<Body>();

    ctx.Seconds(0.5f);
    // The wide tolerance leaves room for the spring lagging behind a bone that is still moving.
    EXPECT_NEAR(DegreesBetween(body->Rotation(), Identity()), 30.f, 8.f);
    ctx.Seconds(1.5f);
    // After a second of holding, the body has settled at +60 degrees, the same way round as the
    // bone, although the joint is given the inverse turn.
    EXPECT_LT(DegreesBetween(body->Rotation(), Euler({60.f, 0.f, 0.f})), 3.f);
}

} // namespace
} // namespace kb
