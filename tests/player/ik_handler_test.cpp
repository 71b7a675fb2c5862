/*
 * Checks that IKHandler makes an animated character's hands reach for pointer objects. ArmRig
 * builds an inactive character with two mirrored arms, an Animator and the handler, so each test
 * can set flags and pointers before activating it. Once frames run, the handler sets goals on the
 * animator, and the solved arms show up in the wrist transforms. The tests cover both hands
 * reaching, the switch being off and then turned on, and one pointer missing.
 */
#include "player/ik_handler.h"

#include "app/game_types.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/math/math_util.h"
#include "game_test_context.h"

#include <gtest/gtest.h>

#include <memory>

namespace kb {
namespace {

// An animated character with two bent arms (shoulder, elbow, wrist) and a
// pointer object in reach of each hand, outside the character.
struct ArmRig {
    ArmRig() {
        RegisterGameTypes();
        Scene& s = ctx.GetScene();
        auto controller = std::make_shared<AnimatorController>();
        controller->name = "Arms";
        // The only state has no clip, so no animation moves the bones and a wrist that leaves its
        // built position was moved by IK.
        controller->states = {{"Idle", nullptr}};
        controller->ikPass = true;

        body = &s.CreateObject("Character");
        body->SetActive(false);
        animator = body->AddBehaviour<Animator>();
        animator->controller = controller;
        Arm(1.f, animator->rightUpperArm, animator->rightLowerArm, animator->rightHand);
        Arm(-1.f, animator->leftUpperArm, animator->leftLowerArm, animator->leftHand);
        handler = body->AddBehaviour<IKHandler>();

        right = &s.CreateObject("RightPointer");
        // An arm is 0.3 + 0.25 = 0.55 long at full stretch. This point lies about 0.39 from the
        // right shoulder at (0.2, 1.4, 0), and the left one about 0.38 from its own, so both can
        // be reached exactly.
        right->GetTransform().SetPositionAndRotation({0.5f, 1.6f, 0.15f}, Euler(0.f, 0.f, 90.f));
        left = &s.CreateObject("LeftPointer");
        left->GetTransform().SetPositionAndRotation({-0.45f, 1.2f, 0.2f}, Euler(30.f, 0.f, -60.f));
        handler->rightArmPointer = right;
        handler->leftArmPointer = left;
    }
    // One arm along `side` x, bent at the elbow.
    void Arm(float side, Ref<SceneObject>& upper, Ref<SceneObject>& lower, Ref<SceneObject>& hand) {
        Scene& s = ctx.GetScene();
        SceneObject& shoulder = s.CreateObject("Shoulder", body);
        shoulder.GetTransform().SetLocalPosition({0.2f * side, 1.4f, 0.f});
        SceneObject& elbow = s.CreateObject("Elbow", &shoulder);
        elbow.GetTransform().SetLocalPosition({0.3f * side, 0.f, 0.f});
        // The bend changes sign with the side, which makes the arms mirror images with both wrists
        // raised. It also gives each arm a definite bend plane, which a straight arm lacks.
        elbow.GetTransform().SetLocalRotation(Euler(0.f, 0.f, 20.f * side));
        SceneObject& wrist = s.CreateObject("Wrist", &elbow);
        wrist.GetTransform().SetLocalPosition({0.25f * side, 0.f, 0.f});
        // The references are the animator's own bone fields, so filling them in here is what tells
        // it which objects form the arm.
        upper = &shoulder;
        lower = &elbow;
        hand = &wrist;
    }
    Vec3 Hand(const Ref<SceneObject>& hand) const { return hand->GetTransform().Position(); }

    test::GameTestContext ctx;
    SceneObject *body = nullptr, *right = nullptr, *left = nullptr;
    Animator* animator = nullptr;
    IKHandler* handler = nullptr;
};

TEST(IKHandler, WithIKActiveBothHandsReachTheirPointers) {
    ArmRig rig;
    rig.handler->ikActive = true;
    rig.body->SetActive(true);
    rig.ctx.Frames(2);
    // The rig never assigns anim, so the handler must have found the animator on its own object.
    EXPECT_EQ(rig.handler->anim.Get(), rig.animator);
    for (IKGoal goal : {IKGoal::RightHand, IKGoal::LeftHand}) {
        const IKTarget& g = rig.animator->GetIKGoal(goal);
        EXPECT_FLOAT_EQ(g.positionWeight, 1.f);
        EXPECT_FLOAT_EQ(g.rotationWeight, 1.f);
    }
    const SceneObject& rightHand = *rig.animator->rightHand;
    const SceneObject& leftHand = *rig.animator->leftHand;
    EXPECT_LT(Distance(rightHand.GetTransform().Position(), rig.right->GetTransform().Position()), 1e-3f);
    EXPECT_LT(Angle(rightHand.GetTransform().Rotation(), rig.right->GetTransform().Rotation()), 0.05f);
    EXPECT_LT(Distance(leftHand.GetTransform().Position(), rig.left->GetTransform().Position()), 1e-3f);
    EXPECT_LT(Angle(leftHand.GetTransform().Rotation(), rig.left->GetTransform().Rotation()), 0.05f);

    // The hands follow a pointer that moves.
    rig.right->GetTransform().SetPosition({0.35f, 1.75f, 0.25f});
    // One frame is enough because the goal follows the pointer's current position. The new point
    // is about 0.46 from the shoulder, still within the reach of 0.55.
    rig.ctx.Frames(1);
    EXPECT_LT(Distance(rightHand.GetTransform().Position(), rig.right->GetTransform().Position()), 1e-3f);
}

TEST(IKHandler, WithIKActiveClearSetsNoGoalsAndLeavesTheArmsAsAnimated) {
    ArmRig rig;
    // Both wrists are recorded before the character is activated, so this is the pose with no
    // animation or IK applied.
    const Vec3 rightStart = rig.Hand(rig.animator->rightHand), leftStart = rig.Hand(rig.animator->leftHand);
    rig.body->SetActive(true);
    rig.ctx.Frames(2);
    for (IKGoal goal : {IKGoal::RightHand, IKGoal::LeftHand}) {
        const IKTarget& g = rig.animator->GetIKGoal(goal);
        EXPECT_EQ(g.positionWeight, 0.f);
        EXPECT_EQ(g.rotationWeight, 0.f);
    }
    // The tolerance is far tighter than the 1e-3 used for reaching, since an arm without a goal
    // should not be solved at all.
    EXPECT_LT(Distance(rig.Hand(rig.animator->rightHand), rightStart), 1e-6f);
    EXPECT_LT(Distance(rig.Hand(rig.animator->leftHand), leftStart), 1e-6f);

    // Switched on during play, the next pass reaches.
    rig.handler->ikActive = true;
    rig.ctx.Frames(1);
    EXPECT_LT(Distance(rig.Hand(rig.animator->rightHand), rig.right->GetTransform().Position()), 1e-3f);
}

TEST(IKHandler, AMissingPointerLeavesOnlyThatHandAlone) {
    ArmRig rig;
    rig.handler->ikActive = true;
    // IK stays switched on, so the zero weight on the left comes from the null pointer alone,
    // while the right hand must still reach.
    rig.handler->leftArmPointer = nullptr;
    const Vec3 leftStart = rig.Hand(rig.animator->leftHand);
    rig.body->SetActive(true);
    rig.ctx.Frames(2);
    EXPECT_EQ(rig.animator->GetIKGoal(IKGoal::LeftHand).positionWeight, 0.f);
    EXPECT_LT(Distance(rig.Hand(rig.animator->leftHand), leftStart), 1e-6f);
    EXPECT_LT(Distance(rig.Hand(rig.animator->rightHand), rig.right->GetTransform().Position()), 1e-3f);
}

} // namespace
} // namespace kb
