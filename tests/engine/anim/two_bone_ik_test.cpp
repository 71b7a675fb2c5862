/*
 * Solves a shoulder, elbow and hand chain for various goals and checks where the joints end up in
 * world space. The fixture builds the chain once per test under a turned body, and Solve passes
 * its three transforms to the solver with a target whose weights select what is applied. Position
 * goals are compared with the hand's distance to the goal, and the bone lengths are measured as
 * well, since a solver that moved joints instead of turning them could also hit the goal. With
 * bones of 0.3 and 0.25 the hand can be 0.05 to 0.55 away from the shoulder.
 */
#include "engine/anim/two_bone_ik.h"
#include "engine/core/scene.h"
#include "engine/math/math_util.h"

#include <gtest/gtest.h>

#include <vector>

namespace kb {
namespace {

constexpr float kMillimetre = 1e-3f;
constexpr float kUpper = 0.3f, kLower = 0.25f;

// A right arm: shoulder joint at (0.1, 1.4, 0) under a turned body, the
// elbow 0.3 and the hand 0.25 further along the bone's x axis, slightly bent.
class TwoBoneIKTest : public ::testing::Test {
protected:
    TwoBoneIKTest() {
        SceneObject& body = scene.CreateObject("Body");
        // The turn makes local and world axes differ, so mixing up the two spaces in the solver
        // would miss the goals.
        body.GetTransform().SetPositionAndRotation(Vec3(0.f, 0.f, 0.f), Euler(0.f, 30.f, 0.f));
        SceneObject& u = scene.CreateObject("UpperArm", &body);
        u.GetTransform().SetLocalPosition(Vec3(0.1f, 1.4f, 0.f));
        SceneObject& l = scene.CreateObject("LowerArm", &u);
        l.GetTransform().SetLocalPosition(Vec3(kUpper, 0.f, 0.f));
        // The 15 degree bend gives the rest pose a bend plane; StraightArmStillBends removes it.
        l.GetTransform().SetLocalRotation(Euler(0.f, 0.f, 15.f));
        SceneObject& h = scene.CreateObject("Hand", &l);
        h.GetTransform().SetLocalPosition(Vec3(kLower, 0.f, 0.f));
        upper = &u.GetTransform();
        lower = &l.GetTransform();
        hand = &h.GetTransform();
    }
    // Turning the upper arm does not move its own origin, so this point stays fixed across solves
    // and goals can be built from it.
    Vec3 Shoulder() const { return upper->Position(); }
    bool Solve(const IKTarget& t) { return TwoBoneIK::Solve(*upper, *lower, *hand, t); }
    void ExpectBonesKeepTheirLength() const {
        EXPECT_NEAR(Distance(upper->Position(), lower->Position()), kUpper, 1e-5f);
        EXPECT_NEAR(Distance(lower->Position(), hand->Position()), kLower, 1e-5f);
    }

    Scene scene;
    Transform *upper = nullptr, *lower = nullptr, *hand = nullptr;
};

TEST_F(TwoBoneIKTest, ReachesReachableGoalsWithinAMillimetre) {
    // The distances run from about 0.17 for (0.1, 0.1, 0.1) to 0.542 for the last offset, just
    // inside the 0.55 limit where the arm is almost straight.
    const std::vector<Vec3> offsets{{0.4f, 0.1f, 0.f},  {0.2f, -0.3f, 0.1f}, {0.f, 0.35f, 0.2f},
                                    {0.1f, 0.1f, 0.1f}, {-0.3f, 0.f, -0.3f}, {0.54f, 0.f, 0.05f}};
    for (Vec3 offset : offsets) {
        SCOPED_TRACE(testing::Message() << "offset " << offset.x << ", " << offset.y << ", " << offset.z);
        const Vec3 goal = Shoulder() + offset;
        IKTarget target;
        target.position = goal;
        target.positionWeight = 1.f;
        // The pose is not reset between goals, so each solve starts from where the previous one
        // left the arm.
        ASSERT_TRUE(Solve(target));
        EXPECT_LT(Distance(hand->Position(), goal), kMillimetre);
        ExpectBonesKeepTheirLength();
    }
}

TEST_F(TwoBoneIKTest, PointsFullyExtendedAtGoalsOutOfReach) {
    struct Case {
        Vec3 offset;
        float reach; // the hand's distance from the shoulder afterwards
    };
    const std::vector<Case> cases{
        {{2.f, 0.f, 0.f}, kUpper + kLower},
        {{0.f, -1.f, 1.f}, kUpper + kLower},
        {{-1.f, 1.f, 0.5f}, kUpper + kLower},
        // Closer than the bones can fold: as folded as they go, pointing at it.
        {{0.01f, 0.01f, 0.f}, kUpper - kLower},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.offset.x << ", " << c.offset.y << ", " << c.offset.z);
        IKTarget target;
        target.position = Shoulder() + c.offset;
        target.positionWeight = 1.f;
        ASSERT_TRUE(Solve(target));
        // The hand keeps the goal's direction but takes the clamped distance. For (0.01, 0.01, 0),
        // which is 0.014 long, it is expected at 0.05 along the diagonal, about (0.035, 0.035, 0).
        const Vec3 expected = Shoulder() + glm::normalize(c.offset) * c.reach;
        EXPECT_LT(Distance(hand->Position(), expected), kMillimetre);
        ExpectBonesKeepTheirLength();
        // Both sides come from the same sum of constants, so the exact comparison picks out the
        // extended cases.
        if (c.reach == kUpper + kLower) {
            // Straight: the elbow lies on the shoulder-to-goal line.
            const Vec3 dir = glm::normalize(c.offset);
            const Vec3 elbow = lower->Position() - Shoulder();
            // Taking away the part of the elbow vector along dir leaves its offset from the line,
            // which is near zero for a straight arm.
            EXPECT_LT(Magnitude(elbow - dir * glm::dot(elbow, dir)), kMillimetre);
        }
    }
}

TEST_F(TwoBoneIKTest, ZeroWeightsLeaveThePose) {
    const Quat u = upper->LocalRotation(), l = lower->LocalRotation(), h = hand->LocalRotation();
    // positionWeight and rotationWeight keep their defaults, which have to act as zero here. The
    // full hint weight must not swing the elbow by itself.
    IKTarget target;
    target.position = Shoulder() + Vec3(0.2f, 0.2f, 0.2f);
    target.rotation = Euler(40.f, 10.f, 0.f);
    target.hint = Shoulder() + Vec3(0.f, -1.f, 0.f);
    target.hintWeight = 1.f;
    ASSERT_TRUE(Solve(target));
    // Exact equality: the rotations may not even be rewritten with rounding errors.
    EXPECT_EQ(upper->LocalRotation(), u);
    EXPECT_EQ(lower->LocalRotation(), l);
    EXPECT_EQ(hand->LocalRotation(), h);
}

TEST_F(TwoBoneIKTest, PositionWeightReachesPartWay) {
    const Vec3 start = hand->Position();
    const Vec3 goal = Shoulder() + Vec3(0.1f, 0.3f, 0.2f);
    IKTarget target;
    target.position = goal;
    target.positionWeight = 0.5f;
    ASSERT_TRUE(Solve(target));
    // The weight blends the goal point, not the joint angles: at 0.5 the hand lands on the
    // midpoint of the straight line from its start to the goal.
    EXPECT_LT(Distance(hand->Position(), (start + goal) * 0.5f), kMillimetre);
}

TEST_F(TwoBoneIKTest, HintChoosesTheSideTheElbowBendsTo) {
    // A goal 0.4 away leaves a clear bend: the elbow sits 0.234 along the line and sqrt(0.3 * 0.3
    // - 0.234 * 0.234), about 0.187, off it.
    const Vec3 goal = Shoulder() + Vec3(0.4f, 0.f, 0.f);
    for (Vec3 side : {Vec3(0, 1, 0), Vec3(0, -1, 0), Vec3(0, 0, 1), Vec3(0, 0, -1)}) {
        SCOPED_TRACE(testing::Message() << "side " << side.x << ", " << side.y << ", " << side.z);
        IKTarget target;
        target.position = goal;
        target.positionWeight = 1.f;
        // The hint lies one unit to the side of the middle of the shoulder-to-goal line.
        target.hint = Shoulder() + Vec3(0.2f, 0.f, 0.f) + side;
        target.hintWeight = 1.f;
        ASSERT_TRUE(Solve(target));
        EXPECT_LT(Distance(hand->Position(), goal), kMillimetre);
        // The elbow sits off the shoulder-to-goal line, on the hint's side, in the hint's plane.
        const Vec3 elbow = lower->Position() - Shoulder();
        const Vec3 across = elbow - Vec3(1, 0, 0) * elbow.x;
        // A cosine above 0.9 keeps the elbow within about 26 degrees of the hint's side. The
        // strict comparison also fails for an elbow on the line, where both sides are 0.
        EXPECT_GT(glm::dot(across, side), 0.9f * Magnitude(across));
    }
}

TEST_F(TwoBoneIKTest, StraightArmStillBends) {
    // With all joints in line the pose itself defines no bend plane, yet a goal 0.316 away can
    // only be reached by bending.
    lower->SetLocalRotation(Identity());
    const Vec3 goal = Shoulder() + Vec3(0.f, 0.3f, 0.1f);
    IKTarget target;
    target.position = goal;
    target.positionWeight = 1.f;
    ASSERT_TRUE(Solve(target));
    EXPECT_LT(Distance(hand->Position(), goal), kMillimetre);
}

TEST_F(TwoBoneIKTest, RotationGoalBlendsTheHand) {
    const Quat goal = Euler(20.f, -60.f, 45.f);
    const float before = Angle(hand->Rotation(), goal);
    IKTarget target;
    target.rotation = goal;
    target.rotationWeight = 0.5f;
    ASSERT_TRUE(Solve(target));
    // Half the weight should leave half of the original angle to the goal.
    EXPECT_NEAR(Angle(hand->Rotation(), goal), before * 0.5f, 0.05f);
    target.rotationWeight = 1.f;
    // This solve starts from the half-turned hand; full weight must reach the goal from any
    // starting rotation.
    ASSERT_TRUE(Solve(target));
    EXPECT_LT(Angle(hand->Rotation(), goal), 0.05f);
}

TEST_F(TwoBoneIKTest, RefusesTransformsThatAreNotAChain) {
    const Quat u = upper->LocalRotation();
    IKTarget target;
    target.position = Shoulder() + Vec3(0.2f, 0.f, 0.f);
    target.positionWeight = 1.f;
    // Elbow and shoulder swapped, so the parent order is wrong.
    EXPECT_FALSE(TwoBoneIK::Solve(*lower, *upper, *hand, target));
    EXPECT_FALSE(TwoBoneIK::Solve(*upper, *upper, *hand, target));
    // Puts the hand on the elbow, which makes the lower bone's length zero.
    hand->SetLocalPosition(Vec3(0.f));
    EXPECT_FALSE(Solve(target));
    // A refused solve must return before it turns the upper arm.
    EXPECT_EQ(upper->LocalRotation(), u);
}

} // namespace
} // namespace kb
