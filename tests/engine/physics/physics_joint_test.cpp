/*
 * Checks joints by stepping small worlds and comparing the bodies' motion with closed formulas:
 * drives, limits, locks, anchors, breaking and waking. Each test builds its own world, creates a
 * body, fills in a DriveJointDef and creates the joint, then steps and reads the body back through
 * its id. The body's pose when the joint is created is the reference for its goals and limits, so
 * it has to be placed first. The second half checks the helpers that turn a wanted body rotation
 * into the joint's target, which is in effect an inverse in the joint's own frame.
 */
#include "engine/math/math_util.h"
#include "engine/physics/configurable_joint_extensions.h"
#include "engine/physics_world/joint_frame.h"
#include "physics_test_util.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kb {
namespace {

constexpr float kDt = 0.02f;

// A 2 kg ball of radius 0.5 (inertia 0.2) floating without gravity, drag or cap.
BodyId FreeBall(PhysicsWorld& world, Vec3 position = {0, 0, 0}, Quat rotation = Identity()) {
    // Inertia of a solid sphere is 0.4·m·r² = 0.4·2·0.25 = 0.2 about any axis. With gravity and
    // drag off and the speed cap far away, only the joint or a test's own torque changes the spin,
    // which the exact formulas below rely on.
    BodyDef d;
    d.mass = 2.f;
    d.useGravity = false;
    d.angularDrag = 0.f;
    d.maxAngularVelocity = 1000.f;
    d.position = position;
    d.rotation = rotation;
    BodyId b = world.CreateBody(d);
    world.CreateCollider(b, ColliderDef::Sphere(0.5f));
    return b;
}

// Holds only for a turn purely about y, where y = sin(θ/2) and w = cos(θ/2). For −30° these are
// −0.259 and 0.966, which gives −0.524 rad.
float YawRadians(Quat q) { return 2.f * std::atan2(q.y, q.w); }

// One row of gains; the mode decides which of the joint's drives they act through.
struct PdCase {
    const char* name;
    RotationDriveMode mode;
    float spring, damper;
};

// The drive must be the backward-Euler spring-damper: per step
// v' = (I·v − h·k·x) / (I + h·c + h²·k), x' = x + h·v'.
TEST(PhysicsJoint, DriveMatchesAnIdealImplicitSpring) {
    const PdCase cases[] = {
        {"slerp at game gains", RotationDriveMode::Slerp, 3000.f, 100.f},
        {"slerp soft", RotationDriveMode::Slerp, 40.f, 1.f},
        {"swing drive", RotationDriveMode::XYAndZ, 500.f, 20.f},
        {"twist drive", RotationDriveMode::XYAndZ, 800.f, 5.f},
    };
    for (const PdCase& c : cases) {
        PhysicsWorld world;
        BodyId ball = FreeBall(world);
        DriveJointDef j;
        j.rotationDriveMode = c.mode;
        // All three drives get the same gains, so the mode and the axes alone decide which one
        // does the work.
        j.slerpDrive = j.angularYZDrive = j.angularXDrive = {c.spring, c.damper};
        // The twist row is picked out by its name, so this text must match the one in the table.
        // With the default axes a yaw is a swing; making y the primary axis turns the same yaw
        // into a twist.
        const bool twist = std::string_view(c.name) == "twist drive";
        if (twist) j.axis = {0, 1, 0}, j.secondaryAxis = {0, 0, 1};  // twist about world y
        JointId joint = world.CreateJoint(ball, j);
        // Goal: a yaw of −30° (R⁻¹ in the joint frame), so the error starts at +30°.
        const Quat frame = JointFrameRotation(j.axis, j.secondaryAxis);
        // The body settles on J·R⁻¹·J⁻¹ from an identity start. With R = J⁻¹·Y·J the frames cancel
        // and leave Y⁻¹, a yaw of −30° whichever axes the row uses.
        world.Joint(joint)->SetTargetRotation(Inverse(frame) * Euler(0, 30, 0) * frame);
        const float inertia = 0.2f, h = kDt, k = c.spring, d = c.damper;
        const float goal = -30.f * kDegToRad;
        // x is the yaw minus the goal, 0 − (−30°) = 0.524 rad at the start, so the formula pulls
        // it towards zero.
        float x = -goal, v = 0.f, worst = 0.f;
        for (int i = 0; i < 60; ++i) {
            world.Step(h);
            // The new v must be found before x moves, since the formula takes x from the start of
            // the step. In the first row the first step gives v = −31.4 / (0.2 + 2 + 1.2) = −9.24
            // rad/s, and x drops from 0.524 to 0.339.
            v = (inertia * v - h * k * x) / (inertia + h * d + h * h * k);
            x += h * v;
            // goal + x turns the model's error back into a yaw. Keeping the worst of all 60 steps
            // also catches a drive that strays on the way and still ends in the right place.
            worst = std::max(worst, std::abs(YawRadians(world.Body(ball)->Rotation()) - (goal + x)));
        }
        EXPECT_LT(worst, 1e-4f) << c.name;
        EXPECT_NEAR(world.Body(ball)->AngularVelocity().y, v, 1e-3f) << c.name;
    }
}

TEST(PhysicsJoint, DriveTorqueStaysUnderItsMaximumForce) {
    PhysicsWorld world;
    BodyId ball = FreeBall(world);
    DriveJointDef j;
    j.rotationDriveMode = RotationDriveMode::Slerp;
    j.slerpDrive = {3000.f, 100.f, 2.f};  // at most 2 N·m on an inertia of 0.2
    JointId joint = world.CreateJoint(ball, j);
    // The spring alone would ask for 3000 · 1.57 = 4712 N·m here, far above the cap of 2.
    world.Joint(joint)->SetTargetRotation(Euler(0, 90, 0));
    float last = 0.f;
    for (int i = 0; i < 20; ++i) {
        world.Step(kDt);
        const float w = glm::length(world.Body(ball)->AngularVelocity());
        // The cap allows 2 / 0.2 = 10 rad/s², so the speed may grow by at most 0.2 rad/s in a
        // step.
        EXPECT_LE(w - last, 2.f / 0.2f * kDt + 1e-4f);
        last = w;
    }
    // 20 steps at the cap give 4 rad/s. The ball has then turned only about 48° of the 90°, so the
    // spring still outweighs the damper and the drive has not begun to brake; many more steps
    // would break this sum.
    EXPECT_NEAR(last, 20 * 2.f / 0.2f * kDt, 1e-3f);  // still accelerating at the cap
}

TEST(PhysicsJoint, DefaultAxesGiveTheIdentityFrame) {
    EXPECT_LT(Angle(JointFrameRotation({1, 0, 0}, {0, 1, 0}), Identity()), 1e-4f);
    // Its columns are the axis, the secondary axis and axis × secondary.
    const Quat j = JointFrameRotation({0, 0, 2}, {1, 0, 0.5f});
    test::ExpectNear(j * Vec3(1, 0, 0), {0, 0, 1}, 1e-5f);
    test::ExpectNear(j * Vec3(0, 1, 0), {1, 0, 0}, 1e-5f);
    test::ExpectNear(j * Vec3(0, 0, 1), {0, 1, 0}, 1e-5f);
}

struct GoalCase {
    const char* name;
    bool worldSpace;
    bool connected;  // to a turned kinematic body rather than the world
};

// The body settles on S·J·R⁻¹·J⁻¹ (local) or J·R⁻¹·J⁻¹·S (world).
TEST(PhysicsJoint, DriveGoalFollowsTheConvention) {
    const GoalCase cases[] = {
        {"local, to the world", false, false},
        {"local, to a body", false, true},
        {"world, to the world", true, false},
        {"world, to a body", true, true},
    };
    for (const GoalCase& c : cases) {
        PhysicsWorld world;
        const Quat parentRotation = Euler(10, 20, 0);
        // Left at its default for the rows without a parent, which ties the joint to the world.
        BodyId parent;
        if (c.connected) {
            BodyDef k;
            // A kinematic parent is not turned by the drive's reaction, so parentRotation still
            // holds after the steps.
            k.kinematic = true;
            k.rotation = parentRotation;
            parent = world.CreateBody(k);
        }
        const Quat bodyStart = Euler(0, 45, 0);
        BodyId ball = FreeBall(world, {0, 0, 0}, bodyStart);
        DriveJointDef j;
        j.connectedBody = parent;
        // These axes give a frame turned away from the world's, and the target below mixes two
        // axes, so a product taken in the wrong order ends at a different rotation.
        j.axis = {0, 0, 2};
        j.secondaryAxis = {1, 1, 0};
        j.configuredInWorldSpace = c.worldSpace;
        j.rotationDriveMode = RotationDriveMode::Slerp;
        j.slerpDrive = {3000.f, 100.f};
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        JointId joint = world.CreateJoint(ball, j);
        const Quat target = Euler(20, 0, 30);
        world.Joint(joint)->SetTargetRotation(target);
        test::StepFor(world, 2.f);
        const Quat frame = JointFrameRotation(j.axis, j.secondaryAxis);
        const Quat parentNow = c.connected ? parentRotation : Identity();
        Quat expected;
        if (c.worldSpace) expected = WorldDriveGoal(bodyStart, frame, target);
        else expected = parentNow * LocalDriveGoal(Inverse(parentNow) * bodyStart, frame, target);
        // Angle is in degrees, so the body has to come within half a degree of its goal.
        EXPECT_LT(Angle(world.Body(ball)->Rotation(), expected), 0.5f) << c.name;
        EXPECT_GT(Angle(expected, bodyStart), 20.f) << c.name;  // it did have to turn
    }
}

// One push against one limit; the sign of expectedDegrees follows the right-hand turn about the
// axis.
struct LimitCase {
    const char* name;
    Vec3 torque;          // world torque pushing the body
    Vec3 axis;            // world axis its rotation is measured about
    float expectedDegrees;
};

TEST(PhysicsJoint, AngularLimitsStopTheBody) {
    const LimitCase cases[] = {
        {"twist up to the high limit", {20, 0, 0}, {1, 0, 0}, 40.f},
        {"twist down to the low limit", {-20, 0, 0}, {1, 0, 0}, -10.f},
        {"swing about y", {0, 20, 0}, {0, 1, 0}, 15.f},
        {"swing about -y", {0, -20, 0}, {0, 1, 0}, -15.f},
        {"swing about z", {0, 0, -20}, {0, 0, 1}, -25.f},
    };
    for (const LimitCase& c : cases) {
        PhysicsWorld world;
        BodyId ball = FreeBall(world);
        DriveJointDef j;
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Limited;
        // The twist about x has separate low and high limits, while each swing has one limit that
        // holds both ways. The uneven numbers make a swapped axis or sign show up in the result.
        j.lowAngularXLimit = -10.f;
        j.highAngularXLimit = 40.f;
        j.angularYLimit = 15.f;
        j.angularZLimit = 25.f;
        world.CreateJoint(ball, j);
        for (int i = 0; i < 100; ++i) {
            // Pushed again before every step, so the body is pressed against its limit for the
            // whole 2 s. No drive is set, which leaves the limit alone to hold it.
            world.Body(ball)->AddTorque(c.torque);
            world.Step(kDt);
        }
        const Quat q = world.Body(ball)->Rotation();
        // Takes only the part of the rotation about the measured axis. At 40° about x, q.x = 0.342
        // and w = 0.940, and twice their atan2 is 40° again.
        const float angle = 2.f * std::atan2(glm::dot(Vec3(q.x, q.y, q.z), c.axis), q.w) * kRadToDeg;
        EXPECT_NEAR(angle, c.expectedDegrees, 2.f) << c.name;
    }
}

TEST(PhysicsJoint, LockedLinearAxesHoldTheAnchor) {
    PhysicsWorld world;
    BodyDef d;
    d.position = {0, 5, 0};
    BodyId bob = world.CreateBody(d);
    world.CreateCollider(bob, ColliderDef::Sphere(0.2f));
    DriveJointDef j;
    j.anchor = {0, 1, 0};  // hangs one metre below the anchor
    j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
    world.CreateJoint(bob, j);
    world.Body(bob)->SetVelocity({3, 0, 0});
    for (int i = 0; i < 200; ++i) {
        world.Step(kDt);
        // The anchor sits one metre from the body's centre and must stay at (0, 6, 0) while the
        // body swings about it. Checking at every step catches a stretch that would have closed
        // again by the end.
        ASSERT_NEAR(Distance(world.Body(bob)->Position(), {0, 6, 0}), 1.f, 0.02f);
    }
}

TEST(PhysicsJoint, LimitedLinearAxisStopsAtItsLimit) {
    PhysicsWorld world;
    BodyDef d;
    d.position = {0, 5, 0};
    BodyId b = world.CreateBody(d);
    world.CreateCollider(b, ColliderDef::Sphere(0.2f));
    DriveJointDef j;
    j.xMotion = j.zMotion = JointMotion::Locked;
    // Only y can move, and gravity pulls the body down it. Falling 0.3 m takes about a quarter of
    // a second, so after 1 s it rests on the limit at 5 − 0.3 = 4.7.
    j.yMotion = JointMotion::Limited;
    j.linearLimit = 0.3f;
    world.CreateJoint(b, j);
    test::StepFor(world, 1.f);
    EXPECT_NEAR(world.Body(b)->Position().y, 4.7f, 0.02f);
}

TEST(PhysicsJoint, ConnectedAnchorIsPlacedOnTheAnchor) {
    PhysicsWorld world;
    BodyDef pd;
    pd.position = {1, 2, 3};
    pd.rotation = Euler(0, 90, 0);
    BodyId parent = world.CreateBody(pd);
    BodyId child = FreeBall(world, {1, 0, 3});
    DriveJointDef j;
    j.connectedBody = parent;
    j.anchor = {0, 1, 0};  // world (1, 1, 3): one below the parent
    JointId joint = world.CreateJoint(child, j);
    // CreateJoint itself fills this in, with no step taken. The offset from the parent, (1, 1, 3)
    // − (1, 2, 3), lies along y, so the parent's yaw of 90° leaves it unchanged.
    test::ExpectNear(world.Joint(joint)->Def().connectedAnchor, {0, -1, 0}, 1e-5f);
    DriveJointDef toWorld;
    toWorld.anchor = {0.5f, 0, 0};
    // With no connected body the anchor is kept in world space: the child's (1, 0, 3) plus 0.5
    // along x.
    test::ExpectNear(world.Joint(world.CreateJoint(child, toWorld))->Def().connectedAnchor, {1.5f, 0, 3}, 1e-5f);
}

// The limit a row does not test is infinite, so only the other one can break the joint.
struct BreakCase {
    const char* name;
    float breakForce, breakTorque;
    Vec3 torque;
    bool breaks;
};

TEST(PhysicsJoint, BreaksOnceWhenOverloaded) {
    const BreakCase cases[] = {
        {"weight over the break force", 50.f, kPhysicsInfinity, {0, 0, 0}, true},
        {"weight under the break force", 200.f, kPhysicsInfinity, {0, 0, 0}, false},
        {"torque over the break torque", kPhysicsInfinity, 20.f, {0, 30, 0}, true},
        {"torque under the break torque", kPhysicsInfinity, 40.f, {0, 30, 0}, false},
    };
    for (const BreakCase& c : cases) {
        PhysicsWorld world;
        BodyDef d;
        d.mass = 10.f;  // 98 N of weight
        d.position = {0, 5, 0};
        BodyId b = world.CreateBody(d);
        world.CreateCollider(b, ColliderDef::Box({0.4f, 0.4f, 0.4f}));
        DriveJointDef j;
        j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
        // The rotation is locked too, so that the joint has to carry the applied torque instead of
        // letting the body spin.
        j.angularXMotion = j.angularYMotion = j.angularZMotion = JointMotion::Locked;
        j.breakForce = c.breakForce;
        j.breakTorque = c.breakTorque;
        JointId joint = world.CreateJoint(b, j);
        std::vector<JointBreak> breaks;
        for (int i = 0; i < 50; ++i) {
            world.Body(b)->AddTorque(c.torque);
            world.Step(kDt);
            // Collected after every step, so a break reported again in a later step would raise
            // the count above one.
            world.ForEachJointBreak([&](const JointBreak& e) { breaks.push_back(e); });
        }
        EXPECT_EQ(world.Joint(joint)->IsBroken(), c.breaks) << c.name;
        EXPECT_EQ(breaks.size(), c.breaks ? 1u : 0u) << c.name;
        // A failed EXPECT does not end the test, so the list is checked before its first entry is
        // read.
        if (c.breaks && !breaks.empty()) {
            EXPECT_EQ(breaks[0].joint, joint);
            EXPECT_EQ(breaks[0].body, b);
            EXPECT_LT(world.Body(b)->Position().y, 4.f) << c.name;  // no longer held
        } else {
            EXPECT_NEAR(world.Body(b)->Position().y, 5.f, 0.05f) << c.name;
        }
    }
}

TEST(PhysicsJoint, RuntimeDriveChangesTakeEffect) {
    PhysicsWorld world;
    BodyId ball = FreeBall(world);
    DriveJointDef j;
    JointId joint = world.CreateJoint(ball, j);
    world.Joint(joint)->SetTargetRotation(Euler(0, 60, 0));
    test::StepFor(world, 0.5f);
    // A target without spring or damper exerts no torque.
    EXPECT_LT(Angle(world.Body(ball)->Rotation(), Identity()), 1e-3f);  // no drive yet
    world.Joint(joint)->SetAngularYZDrive({2000.f, 60.f});
    test::StepFor(world, 1.f);
    // The body settles on the inverse of the target, hence −60° for a target of +60°.
    EXPECT_LT(Angle(world.Body(ball)->Rotation(), Euler(0, -60, 0)), 0.5f);
    world.Joint(joint)->SetRotationDriveMode(RotationDriveMode::Slerp);  // slerp drive still zero
    world.Joint(joint)->SetTargetRotation(Identity());
    test::StepFor(world, 0.5f);
    // The gains are still set on the YZ drive, but slerp mode does not use them, so the body stays
    // near −60° although its target is now the identity.
    EXPECT_GT(Angle(world.Body(ball)->Rotation(), Identity()), 30.f);
}

TEST(PhysicsJoint, OnlyANewTargetWakesTheBody) {
    // A ragdoll at rest whose targets are set again every frame to what they
    // already are (a limp body under a paused pose) may sleep; a new target
    // wakes it.
    PhysicsWorld world;
    BodyDef d;
    d.mass = 2.f;
    d.useGravity = false;
    BodyId ball = world.CreateBody(d);
    world.CreateCollider(ball, ColliderDef::Sphere(0.5f));
    DriveJointDef j;
    j.angularYZDrive = {100.f, 10.f};
    JointId joint = world.CreateJoint(ball, j);
    // If setting the same target woke the body, it could not stay asleep and the loop would run
    // out at 200 steps, failing the ASSERT below.
    for (int i = 0; i < 200 && !world.Body(ball)->IsSleeping(); ++i) {
        world.Joint(joint)->SetTargetRotation(Identity());
        world.Step();
    }
    ASSERT_TRUE(world.Body(ball)->IsSleeping());
    world.Joint(joint)->SetTargetRotation(Euler(0, 40, 0));
    // Checked before the next step: the setter itself wakes the body.
    EXPECT_FALSE(world.Body(ball)->IsSleeping());
    test::StepFor(world, 2.f);
    EXPECT_LT(Angle(world.Body(ball)->Rotation(), Euler(0, -40, 0)), 2.f);
}

// --- ConfigurableJointExtensions --------------------------------------------------

struct ExtensionScene {
    PhysicsWorld world;
    BodyId ball;
    JointId joint;

    // The ball is turned by 30° before the joint is made, so the joint's start rotation equals the
    // start that the tests pass to the helpers.
    explicit ExtensionScene(bool worldSpace, Vec3 axis = {1, 0, 0}, Vec3 secondary = {0, 1, 0}) {
        ball = FreeBall(world, {0, 0, 0}, Euler(0, 30, 0));
        DriveJointDef j;
        j.axis = axis;
        j.secondaryAxis = secondary;
        j.configuredInWorldSpace = worldSpace;
        j.rotationDriveMode = RotationDriveMode::Slerp;
        j.slerpDrive = {3000.f, 100.f};
        joint = world.CreateJoint(ball, j);
    }
    // Reads back the stored target, so a conversion can be checked without stepping the world.
    Quat Target() const { return world.Joint(joint)->Def().targetRotation; }
};

TEST(ConfigurableJointExtensions, DefaultAxesGiveInverseTargetTimesStart) {
    ExtensionScene s(false);
    test::ErrorLog errors;
    const Quat target = Euler(10, 20, 30), start = Euler(0, 30, 0);
    ConfigurableJointExtensions::SetTargetRotationLocal(s.world, s.joint, target, start);
    // Put into the local goal S·R⁻¹, this target gives S·S⁻¹·T = T: the body ends on the rotation
    // asked for.
    EXPECT_LT(Angle(s.Target(), Inverse(target) * start), 1e-3f);
    EXPECT_TRUE(errors.lines.empty());
}

TEST(ConfigurableJointExtensions, LocalOnAWorldSpaceJointLogsAndStillUsesSelfSpace) {
    ExtensionScene s(true, {0, 0, 1}, {0, 1, 0});
    test::ErrorLog errors;
    const Quat target = Euler(10, 20, 30), start = Euler(0, 30, 0);
    ConfigurableJointExtensions::SetTargetRotationLocal(s.world, s.joint, target, start);
    ASSERT_EQ(errors.lines.size(), 1u);
    // rfind with position 0 looks only at the start of the line, so this is a prefix check and the
    // text may go on with the joint's description.
    EXPECT_EQ(errors.lines[0].rfind("SetTargetRotationLocal should not be used with joints that are configured in world space. "
                                    "For world space joints, use SetTargetRotation.", 0), 0u) << errors.lines[0];
    EXPECT_NE(errors.lines[0].find(s.world.Describe(s.joint)), std::string::npos);
    const Quat frame = JointFrameRotation({0, 0, 1}, {0, 1, 0});
    // The same product as with default axes, now carried into the joint's frame by J⁻¹ · … · J.
    EXPECT_LT(Angle(s.Target(), Inverse(frame) * (Inverse(target) * start) * frame), 1e-3f);
}

TEST(ConfigurableJointExtensions, WorldOnALocalSpaceJointLogsAndStillUsesWorldSpace) {
    ExtensionScene s(false, {0, 0, 1}, {0, 1, 0});
    test::ErrorLog errors;
    const Quat target = Euler(10, 20, 30), start = Euler(0, 30, 0);
    ConfigurableJointExtensions::SetTargetRotation(s.world, s.joint, target, start);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0].rfind("SetTargetRotation must be used with joints that are configured in world space. "
                                    "For local space joints, use SetTargetRotationLocal.", 0), 0u) << errors.lines[0];
    const Quat frame = JointFrameRotation({0, 0, 1}, {0, 1, 0});
    // In world space the start stands on the left: J·R⁻¹·J⁻¹·S becomes T·S⁻¹·S = T.
    EXPECT_LT(Angle(s.Target(), Inverse(frame) * (start * Inverse(target)) * frame), 1e-3f);
}

TEST(ConfigurableJointExtensions, TargetsAreReachedInTheirSpace) {
    for (bool worldSpace : {false, true}) {
        ExtensionScene s(worldSpace, {0, 1, 1}, {1, 0, 0});
        const Quat start = Euler(0, 30, 0), target = Euler(25, -40, 10);
        if (worldSpace) ConfigurableJointExtensions::SetTargetRotation(s.world, s.joint, target, start);
        else ConfigurableJointExtensions::SetTargetRotationLocal(s.world, s.joint, target, start);
        test::StepFor(s.world, 2.f);
        // Both conversions undo the joint's own convention, so the body ends on the target itself
        // and not on its inverse.
        EXPECT_LT(Angle(s.world.Body(s.ball)->Rotation(), target), 0.5f) << (worldSpace ? "world" : "local");
    }
}

TEST(ConfigurableJointExtensions, SetupAsCharacterJoint) {
    ExtensionScene s(false);
    // Finite limits are set first so that the call has something to lift: the force cap of 50 and
    // the break force of 10 become infinite, while spring and damper are kept.
    s.world.Joint(s.joint)->SetSlerpDrive({120.f, 7.f, 50.f});
    s.world.Joint(s.joint)->SetBreakForce(10.f);
    ConfigurableJointExtensions::SetupAsCharacterJoint(s.world, s.joint);
    const DriveJointDef& j = s.world.Joint(s.joint)->Def();
    EXPECT_EQ(j.xMotion, JointMotion::Locked);
    EXPECT_EQ(j.yMotion, JointMotion::Locked);
    EXPECT_EQ(j.zMotion, JointMotion::Locked);
    EXPECT_EQ(j.angularXMotion, JointMotion::Limited);
    EXPECT_EQ(j.angularYMotion, JointMotion::Limited);
    EXPECT_EQ(j.angularZMotion, JointMotion::Limited);
    EXPECT_TRUE(std::isinf(j.breakForce));
    EXPECT_TRUE(std::isinf(j.breakTorque));
    EXPECT_EQ(j.rotationDriveMode, RotationDriveMode::Slerp);
    EXPECT_FLOAT_EQ(j.slerpDrive.positionSpring, 120.f);
    EXPECT_FLOAT_EQ(j.slerpDrive.positionDamper, 7.f);
    EXPECT_TRUE(std::isinf(j.slerpDrive.maximumForce));
    // Locked linear axes now hold the body where it was.
    s.world.Body(s.ball)->SetUseGravity(true);
    test::StepFor(s.world, 1.f);
    EXPECT_NEAR(s.world.Body(s.ball)->Position().y, 0.f, 0.02f);
}

} // namespace
} // namespace kb
