/*
 * Checks the rotation and angle helpers against hand-worked vectors and against each other.
 * Vectors are compared component by component, while two rotations are usually compared by the
 * angle in degrees between them, because several sets of Euler angles can describe one rotation.
 * Limits such as a zero quaternion, a zero direction and a step past the target are pinned down
 * too.
 */
#include "engine/math/math_util.h"
#include "engine/math/rotation.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

TEST(Rotation, EulerConventionCheckValues) {
    ExpectNear(Euler(0, 90, 0) * Vec3(0, 0, 1), Vec3(1, 0, 0));
    ExpectNear(Euler(90, 0, 0) * Vec3(0, 0, 1), Vec3(0, -1, 0));
    ExpectNear(Euler(0, 0, 90) * Vec3(1, 0, 0), Vec3(0, 1, 0));
}

TEST(Rotation, EulerAppliesZThenXThenY) {
    Quat q = Euler(30, 40, 50);
    // The rightmost factor acts on a vector first, so this product turns 50° about z, then 30°
    // about x, then 40° about y.
    Quat expected = AngleAxis(40, {0, 1, 0}) * AngleAxis(30, {1, 0, 0}) * AngleAxis(50, {0, 0, 1});
    EXPECT_NEAR(Angle(q, expected), 0.f, 1e-3f);
}

TEST(Rotation, EulerAnglesRoundTrip) {
    const Vec3 cases[] = {{10, 20, 30}, {0, 180, 0}, {350, 10, 200}, {80, 300, 5}, {0, 0, 0}};
    for (Vec3 e : cases) {
        Vec3 back = EulerAngles(Euler(e));
        EXPECT_LT(Angle(Euler(back), Euler(e)), 0.05f) << e.x << "," << e.y << "," << e.z;
        EXPECT_GE(back.x, 0.f);
        EXPECT_LT(back.y, 360.f);
    }
}

TEST(Rotation, LookRotationMapsForwardAndKeepsUp) {
    Quat q = LookRotation({1, 0, 0}, {0, 1, 0});
    ExpectNear(q * Vec3(0, 0, 1), {1, 0, 0});
    ExpectNear(q * Vec3(0, 1, 0), {0, 1, 0});
    Quat tilted = LookRotation({0, 0, 1}, {1, 1, 0});
    ExpectNear(tilted * Vec3(0, 0, 1), {0, 0, 1});
    Vec3 up = tilted * Vec3(0, 1, 0);
    EXPECT_NEAR(up.x, up.y, 1e-5f);
    ExpectNear(LookRotation({0, 0, 0}) * Vec3(0, 0, 1), {0, 0, 1});
    // Forward and up are parallel here, which leaves the roll open, so the forward direction alone
    // is checked.
    ExpectNear(LookRotation({0, 1, 0}, {0, 1, 0}) * Vec3(0, 0, 1), {0, 1, 0});
}

TEST(Rotation, RotateTowardsStepsAndStops) {
    Quat a = Identity(), b = Euler(0, 90, 0);
    EXPECT_NEAR(Angle(RotateTowards(a, b, 30), Euler(0, 30, 0)), 0.f, 1e-2f);
    EXPECT_NEAR(Angle(RotateTowards(a, b, 200), b), 0.f, 1e-3f);
}

TEST(Rotation, SlerpTakesShorterWayAndClamps) {
    Quat a = Euler(0, 10, 0), b = Euler(0, 350, 0);
    EXPECT_NEAR(Angle(Slerp(a, b, 0.5f), Identity()), 0.f, 1e-2f);
    EXPECT_NEAR(Angle(Slerp(a, b, 2.f), b), 0.f, 1e-2f);
}

TEST(Rotation, InverseAndNormalize) {
    Quat q = Euler(20, 30, 40);
    EXPECT_NEAR(Angle(q * Inverse(q), Identity()), 0.f, 1e-2f);
    EXPECT_EQ(Normalized(Quat(2, 0, 0, 0)), Identity());
    EXPECT_EQ(Normalized(Quat(0, 0, 0, 0)), Identity());
}

TEST(Mathf, LerpAngleShorterWay) {
    struct Case { float a, b, t, expected; };
    // The result is not wrapped: from 350 towards 10 is +20, so halfway is 360, and from 10
    // towards 350 is −20, which gives 0. A t of 2 is clamped to 1.
    const Case cases[] = {{350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 2.f, 90}, {0, 180, 0.5f, 90}};
    for (const Case& c : cases) EXPECT_NEAR(LerpAngle(c.a, c.b, c.t), c.expected, 1e-4f);
}

TEST(Mathf, ClampedLerp) {
    EXPECT_EQ(Lerp(0.f, 10.f, -1.f), 0.f);
    EXPECT_EQ(Lerp(0.f, 10.f, 0.25f), 2.5f);
    EXPECT_EQ(Lerp(0.f, 10.f, 3.f), 10.f);
    EXPECT_EQ(SafeNormalize(Vec3(0.f)), Vec3(0.f));
}

} // namespace
} // namespace kb
