/*
 * Checks how bodies in a physics world respond to forces, drag, gravity, sleep, friction, bounces
 * and bad input. The usual path is to build a world, create bodies and colliders through
 * definition structs, queue forces or change settings on a body, step the world, and then read the
 * result back through the body's handle. Forces act when the world steps, so velocities are read
 * after a step. Many tests run a table of cases, with a new world for each case so that nothing
 * carries over. Expected values are worked out by hand from the mass, the inertia and the step
 * length.
 */
#include "engine/math/math_util.h"
#include "physics_test_util.h"
#include "test_humanoid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kb {
namespace {

using test::AddBall;
using test::ExpectNear;

// Equal to the world's default fixed step, so Step(kDt) and Step() advance by the same time.
constexpr float kDt = 0.02f;

// A free-floating 2 kg ball of radius 0.5: inertia 0.4·m·r² = 0.2 kg·m².
BodyId FloatingBall(PhysicsWorld& world) {
    BodyDef d;
    d.useGravity = false;
    d.angularDrag = 0.f;
    // The impulse case below spins the ball at 4 / 0.2 = 20 rad/s, which the default cap of 7
    // would cut short.
    d.maxAngularVelocity = 1000.f;
    return AddBall(world, {0, 5, 0}, 0.5f, 2.f, d);
}

// A world where bodies may not sleep, with a ball resting on its ground.
struct RestlessWorld {
    PhysicsWorld world{test::AwakeWorld()};
    BodyId ball;
    RestlessWorld() {
        test::AddGround(world);
        ball = AddBall(world, {0, 0.5f, 0});
    }
    // Looks the body up by its handle on each call, so no pointer has to stay valid across steps.
    PhysicsBody& Ball() { return *world.Body(ball); }
};

struct ForceCase {
    const char* name;
    ForceMode mode;
    Vec3 input;
    Vec3 linear;   // expected velocity change over one step
    Vec3 angular;  // expected angular velocity change from the same input as a torque
};

TEST(PhysicsBody, ForceModesChangeVelocityByTheirFormula) {
    const float m = 2.f, inertia = 0.2f;
    // With m = 2, inertia 0.2 and dt = 0.02, a force of 10 gives 10 / 2 · 0.02 = 0.1 m/s, and the
    // same number as a torque gives 10 / 0.2 · 0.02 = 1 rad/s. Acceleration drops the mass,
    // impulse drops the time, and velocity change drops both.
    const ForceCase cases[] = {
        {"force", ForceMode::Force, {10, 0, 0}, Vec3(10, 0, 0) / m * kDt, Vec3(10, 0, 0) / inertia * kDt},
        {"acceleration", ForceMode::Acceleration, {0, 5, 0}, Vec3(0, 5, 0) * kDt, Vec3(0, 5, 0) * kDt},
        {"impulse", ForceMode::Impulse, {0, 0, 4}, Vec3(0, 0, 4) / m, Vec3(0, 0, 4) / inertia},
        {"velocity change", ForceMode::VelocityChange, {1, 2, 3}, Vec3(1, 2, 3), Vec3(1, 2, 3)},
    };
    for (const ForceCase& c : cases) {
        PhysicsWorld world;
        BodyId b = FloatingBall(world);
        EXPECT_NEAR(world.Body(b)->InertiaTensor().x, inertia, 1e-6f);
        world.Body(b)->AddForce(c.input, c.mode);
        world.Body(b)->AddTorque(c.input, c.mode);
        world.Step(kDt);
        // The ball starts at rest, so its velocity after one step is the change itself.
        ExpectNear(world.Body(b)->Velocity(), c.linear, 1e-4f, c.name);
        ExpectNear(world.Body(b)->AngularVelocity(), c.angular, 1e-3f, c.name);
        // Forces are cleared after the step: the next step changes nothing.
        const Vec3 v = world.Body(b)->Velocity();
        world.Step(kDt);
        ExpectNear(world.Body(b)->Velocity(), v, 1e-5f, c.name);
    }
}

TEST(PhysicsBody, ForcesAddedBetweenStepsAddUp) {
    PhysicsWorld world;
    BodyId b = FloatingBall(world);
    world.Body(b)->AddForce({3, 0, 0});
    world.Body(b)->AddForce({7, 0, 0});
    world.Step(kDt);
    // The two pushes sum to 10 N, which gives 0.1 m/s; if the second replaced the first, the
    // result would be 0.07.
    EXPECT_NEAR(world.Body(b)->Velocity().x, 10.f / 2.f * kDt, 1e-5f);
}

TEST(PhysicsBody, ForceAtPositionAddsItsMoment) {
    PhysicsWorld world;
    BodyId b = FloatingBall(world);
    const Vec3 com = world.Body(b)->CenterOfMass();
    world.Body(b)->AddForceAtPosition({0, 0, 1}, com + Vec3(1, 0, 0), ForceMode::Impulse);
    world.Step(kDt);
    // The linear part does not depend on where the impulse acts: 1 / 2 kg = 0.5 m/s.
    ExpectNear(world.Body(b)->Velocity(), {0, 0, 0.5f}, 1e-5f);
    // (1,0,0) × (0,0,1) = (0,−1,0), over an inertia of 0.2.
    ExpectNear(world.Body(b)->AngularVelocity(), {0, -5.f, 0}, 1e-4f);
}

TEST(PhysicsBody, GravityActsUnlessSwitchedOff) {
    PhysicsWorld world;
    BodyId falling = AddBall(world, {0, 10, 0});
    BodyDef d;
    d.useGravity = false;
    BodyId floating = AddBall(world, {5, 10, 0}, 0.5f, 1.f, d);
    world.Step(kDt);
    EXPECT_NEAR(world.Body(falling)->Velocity().y, -9.81f * kDt, 1e-5f);
    // Compared exactly, since nothing has acted on this ball and its velocity must still be the
    // initial zero.
    EXPECT_EQ(world.Body(floating)->Velocity().y, 0.f);
    // The new gravity points along z, so the speed gained in the next step, 2 · 0.02 = 0.04 m/s,
    // cannot be mistaken for the old downward pull.
    world.SetGravity({0, 0, 2});
    world.Body(floating)->SetUseGravity(true);
    world.Step(kDt);
    EXPECT_NEAR(world.Body(floating)->Velocity().z, 2.f * kDt, 1e-5f);
}

struct DragCase {
    float drag, angularDrag, maxAngular;
    Vec3 v0, w0;
    Vec3 v1, w1;
};

TEST(PhysicsBody, DragAndAngularCapApplyEveryStep) {
    // Drag acts before the cap. In the last row the spin of length 50 is damped to 49.95 and then
    // cut to 7 along (0.6, 0, 0.8), which gives (4.2, 0, 5.6). Capping first would leave about
    // 6.993, which the tolerance of 1e-4 would reject.
    const DragCase cases[] = {
        {2.f, 0.f, 100.f, {10, 0, 0}, {0, 0, 0}, {9.6f, 0, 0}, {0, 0, 0}},           // 10·(1 − 2·0.02)
        {100.f, 0.f, 100.f, {10, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}},            // 1 − 100·0.02 < 0: stops
        {0.f, 1.f, 100.f, {0, 0, 0}, {0, 3, 0}, {0, 0, 0}, {0, 2.94f, 0}},           // 3·(1 − 0.02)
        {0.f, 0.f, 7.f, {0, 0, 0}, {0, 50, 0}, {0, 0, 0}, {0, 7, 0}},                // capped at 7 rad/s
        {0.f, 0.05f, 7.f, {0, 0, 0}, {30, 0, 40}, {0, 0, 0}, {4.2f, 0, 5.6f}},       // the cap keeps the direction
    };
    for (const DragCase& c : cases) {
        PhysicsWorld world;
        BodyDef d;
        d.useGravity = false;
        d.drag = c.drag;
        d.angularDrag = c.angularDrag;
        d.maxAngularVelocity = c.maxAngular;
        // The starting velocities come from the definition, so the single step shows drag and cap
        // alone, with no force mixed in.
        d.velocity = c.v0;
        d.angularVelocity = c.w0;
        BodyId b = AddBall(world, {0, 0, 0}, 0.5f, 1.f, d);
        world.Step(kDt);
        ExpectNear(world.Body(b)->Velocity(), c.v1, 1e-4f, "linear");
        ExpectNear(world.Body(b)->AngularVelocity(), c.w1, 1e-4f, "angular");
    }
}

TEST(PhysicsBody, DefaultsFollowTheConventions) {
    PhysicsWorld world;
    EXPECT_FLOAT_EQ(world.FixedStep(), 0.02f);
    ExpectNear(world.Gravity(), {0, -9.81f, 0}, 0.f);
    BodyId b = world.CreateBody({});
    EXPECT_FLOAT_EQ(world.Body(b)->AngularDrag(), 0.05f);
    EXPECT_FLOAT_EQ(world.Body(b)->Drag(), 0.f);
    EXPECT_FLOAT_EQ(world.Body(b)->MaxAngularVelocity(), 7.f);
    EXPECT_TRUE(world.Body(b)->UseGravity());
}

TEST(PhysicsBody, FrozenRotationNeverTurns) {
    PhysicsWorld world;
    BodyDef d;
    d.useGravity = false;
    d.angularDrag = 0.f;
    d.freezeRotation = true;
    BodyId b = AddBall(world, {0, 0, 0}, 0.5f, 2.f, d);
    world.Body(b)->AddTorque({0, 100, 0}, ForceMode::Impulse);
    // Off-centre on purpose: the moment must be dropped while the linear part, 2 / 2 kg = 1 m/s,
    // stays whole.
    world.Body(b)->AddForceAtPosition({0, 0, 2}, world.Body(b)->CenterOfMass() + Vec3(1, 0, 0), ForceMode::Impulse);
    world.Step(kDt);
    // A tolerance of zero: a frozen body may not pick up even a tiny spin.
    ExpectNear(world.Body(b)->AngularVelocity(), {0, 0, 0}, 0.f);
    ExpectNear(world.Body(b)->Velocity(), {0, 0, 1}, 1e-5f);
    EXPECT_LT(Angle(world.Body(b)->Rotation(), Identity()), 1e-3f);
    world.Body(b)->SetFreezeRotation(false);
    // After unfreezing, 0.2 / 0.2 = 1 rad/s shows that the ball's normal inertia is in force again
    // and that the large torque from before was not stored up.
    world.Body(b)->AddTorque({0, 0.2f, 0}, ForceMode::Impulse);
    world.Step(kDt);
    EXPECT_NEAR(world.Body(b)->AngularVelocity().y, 1.f, 1e-4f);
}

TEST(PhysicsBody, KinematicBodyFollowsItsTargetAndPushes) {
    PhysicsWorld world;
    test::AddGround(world);
    BodyDef k;
    k.kinematic = true;
    k.position = {-2, 0.5f, 0};
    BodyId pusher = world.CreateBody(k);
    world.CreateCollider(pusher, ColliderDef::Box({1, 1, 1}));
    BodyDef d;
    d.position = {0, 0.5f, 0};
    BodyId box = world.CreateBody(d);
    world.CreateCollider(box, ColliderDef::Box({1, 1, 1}));
    // Lets the box settle on the ground before its starting position is recorded, so that settling
    // is not counted as pushing.
    test::StepFor(world, 0.2f);
    const Vec3 boxStart = world.Body(box)->Position();
    for (int i = 1; i <= 150; ++i) {
        // A new target is set before each step, and the step carries the body there. Targets are
        // 0.02 m apart and a step lasts 0.02 s, which is where the velocity of 1 m/s checked after
        // the loop comes from.
        world.Body(pusher)->MoveKinematic({-2.f + i * kDt, 0.5f, 0}, Identity());
        world.Step(kDt);
        ExpectNear(world.Body(pusher)->Position(), {-2.f + i * kDt, 0.5f, 0}, 1e-4f, "pusher on its path");
    }
    ExpectNear(world.Body(pusher)->Velocity(), {1, 0, 0}, 1e-3f, "kinematic velocity");
    // The pusher's face reached x = 0.5 after 3 m of travel; the box sits in front of it.
    EXPECT_GT(world.Body(box)->Position().x, boxStart.x + 0.8f);
    // Two unit cubes touch when their centres are 1 m apart, so 0.95 leaves room for 5 cm of
    // overlap at the contact.
    EXPECT_GT(world.Body(box)->Position().x, world.Body(pusher)->Position().x + 0.95f);
    // Gravity and forces leave a kinematic body alone.
    world.Body(pusher)->AddForce({0, 1000, 0}, ForceMode::VelocityChange);
    // If the velocity change counted, this one step would lift the pusher by 1000 · 0.02 = 20 m.
    world.Step(kDt);
    EXPECT_NEAR(world.Body(pusher)->Position().y, 0.5f, 1e-5f);
}

TEST(PhysicsBody, KinematicTurnsDynamicAndFalls) {
    PhysicsWorld world;
    BodyDef k;
    k.kinematic = true;
    k.position = {0, 5, 0};
    BodyId b = world.CreateBody(k);
    world.CreateCollider(b, ColliderDef::Sphere(0.2f));
    test::StepFor(world, 0.5f);
    // Half a second under gravity has not moved it, as it is still kinematic.
    EXPECT_FLOAT_EQ(world.Body(b)->Position().y, 5.f);
    world.Body(b)->SetKinematic(false);
    // Added after the switch to dynamic, since forces on a kinematic body are ignored.
    world.Body(b)->AddForce({0, 0, 3}, ForceMode::VelocityChange);
    world.Step(kDt);
    EXPECT_LT(world.Body(b)->Velocity().y, 0.f);
    EXPECT_NEAR(world.Body(b)->Velocity().z, 3.f, 1e-5f);
}

TEST(PhysicsBody, TeleportMovesWithoutVelocity) {
    PhysicsWorld world;
    BodyDef d;
    d.useGravity = false;
    BodyId b = AddBall(world, {0, 0, 0}, 0.5f, 1.f, d);
    world.Body(b)->SetPose({3, 4, 5}, Euler(0, 90, 0));
    // The new pose can be read at once, before a step has run.
    ExpectNear(world.Body(b)->Position(), {3, 4, 5}, 1e-6f);
    EXPECT_LT(Angle(world.Body(b)->Rotation(), Euler(0, 90, 0)), 1e-2f);
    world.Step(kDt);
    // If the jump had been turned into a velocity, this step would have carried the ball further.
    ExpectNear(world.Body(b)->Position(), {3, 4, 5}, 1e-6f);
    ExpectNear(world.Body(b)->Velocity(), {0, 0, 0}, 0.f);
}

TEST(PhysicsBody, CentreOfMassAndInertiaComeFromTheColliders) {
    PhysicsWorld world;
    BodyDef d;
    d.mass = 3.f;
    d.useGravity = false;
    d.position = {10, 0, 0};
    // This rotation takes the body's +x to world −z, so a centre given in world axes can be told
    // apart from one left in local axes.
    d.rotation = Euler(0, 90, 0);
    BodyId b = world.CreateBody(d);
    // Two equal unit cubes side by side along the body's x: 1.5 kg each.
    ColliderDef left = ColliderDef::Box({1, 1, 1}), right = left;
    left.position = {-1, 0, 0};
    // The cubes have equal mass, so the centre is the mean of −1 and 2, which is 0.5, and each
    // cube lies 1.5 m from it.
    right.position = {2, 0, 0};
    world.CreateCollider(b, left);
    world.CreateCollider(b, right);
    // Centre at local x = 0.5, which the body's rotation turns to world −z.
    ExpectNear(world.Body(b)->CenterOfMass(), {10, 0, -0.5f}, 1e-5f);
    ExpectNear(world.Body(b)->Position(), {10, 0, 0}, 1e-5f);
    // Along the pair: 2·(1.5/6); across it: 2·(1.5/6) + 2·1.5·1.5².
    Vec3 i = world.Body(b)->InertiaTensor();
    std::array<float, 3> sorted = {i.x, i.y, i.z};
    // Sorted so that the check does not depend on which axis the tensor lists first.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_NEAR(sorted[0], 0.5f, 1e-4f);
    EXPECT_NEAR(sorted[1], 0.5f + 6.75f, 1e-3f);
    EXPECT_NEAR(sorted[2], 0.5f + 6.75f, 1e-3f);
    // A push through the centre of mass does not turn it.
    world.Body(b)->AddForceAtPosition({0, 5, 0}, world.Body(b)->CenterOfMass(), ForceMode::Impulse);
    world.Step(kDt);
    EXPECT_LT(glm::length(world.Body(b)->AngularVelocity()), 1e-5f);
}

TEST(PhysicsBody, SleepingBodyWakesOnForce) {
    PhysicsWorld world;
    test::AddGround(world);
    BodyId b = AddBall(world, {0, 0.5f, 0});
    // Long enough at rest for a world with default settings to put the ball to sleep.
    test::StepFor(world, 4.f);
    EXPECT_TRUE(world.Body(b)->IsSleeping());
    world.Body(b)->AddForce({0, 5, 0}, ForceMode::VelocityChange);
    // The force wakes the ball straight away, not at the next step.
    EXPECT_FALSE(world.Body(b)->IsSleeping());
    world.Step();
    // The ball leaves at 5 m/s, less about 0.2 for gravity, so one step of 0.02 s lifts it from
    // 0.5 to about 0.596.
    EXPECT_GT(world.Body(b)->Position().y, 0.55f);

    RestlessWorld restless;
    test::StepFor(restless.world, 4.f);
    EXPECT_FALSE(restless.Ball().IsSleeping());
}

TEST(PhysicsBody, ABodyPutToSleepHangsUntilSomethingWakesIt) {
    PhysicsWorld world;
    test::AddGround(world);
    BodyId b = AddBall(world, {0, 3, 0});
    world.Body(b)->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    // Sleep comes after the push, so the pending 1 m/s must neither move the ball nor keep it
    // awake.
    world.Body(b)->Sleep();
    test::StepFor(world, 1.f);
    EXPECT_TRUE(world.Body(b)->IsSleeping());
    ExpectNear(world.Body(b)->Position(), {0, 3, 0}, 1e-6f);
    // An awake ball dropped on it wakes it, and it falls to the ground.
    AddBall(world, {0, 4.5f, 0});
    test::StepFor(world, 2.f);
    EXPECT_LT(world.Body(b)->Position().y, 1.f);

    // Where bodies may not sleep, a woken body stays awake at rest.
    RestlessWorld restless;
    restless.Ball().Sleep();
    restless.world.Step();
    // A direct call to Sleep works even in a world where resting bodies do not fall asleep by
    // themselves, and it holds through a step.
    EXPECT_TRUE(restless.Ball().IsSleeping());
    restless.Ball().WakeUp();
    test::StepFor(restless.world, 4.f);
    EXPECT_FALSE(restless.Ball().IsSleeping());
}

TEST(PhysicsBody, BodiesRestingOnARemovedColliderFall) {
    PhysicsWorld world;
    ColliderId ground = test::AddGround(world);
    BodyId b = AddBall(world, {0, 0.5f, 0});
    test::StepFor(world, 4.f);
    ASSERT_TRUE(world.Body(b)->IsSleeping());
    // Removing the ground has to wake the sleeper; if it did not, the ball would go on hanging in
    // the air.
    world.DestroyCollider(ground);
    test::StepFor(world, 0.5f);
    // Free fall for 0.5 s covers about 1.2 m, from 0.5 to roughly −0.7, so the limit leaves some
    // margin.
    EXPECT_LT(world.Body(b)->Position().y, -0.5f);
}

TEST(PhysicsBody, StaleHandlesAreRejected) {
    PhysicsWorld world;
    test::ErrorLog errors;
    BodyId first = world.CreateBody({});
    world.DestroyBody(first);
    BodyId second = world.CreateBody({});
    EXPECT_EQ(first.index, second.index);  // the slot is reused...
    EXPECT_FALSE(world.IsValid(first));    // ...but the old handle stays stale
    EXPECT_TRUE(world.IsValid(second));
    EXPECT_FALSE(world.IsValid(BodyId{}));
    // Has to come before the Body calls below, because looking up a stale or empty handle does log
    // an error.
    EXPECT_TRUE(errors.lines.empty()) << "asking IsValid logs nothing";
    EXPECT_EQ(world.Body(first), nullptr);
    EXPECT_TRUE(errors.Contains("physics: body 0:1 no longer exists"));
    ASSERT_NE(world.Body(second), nullptr);
    ExpectNear(world.Body(second)->Position(), {0, 0, 0}, 0.f);
    EXPECT_EQ(world.Body(BodyId{}), nullptr);
    EXPECT_TRUE(errors.Contains("physics: no body given"));
    // An empty body handle makes a static collider in other tests here. A stale one must be
    // refused instead, and the collider count of 0 shows that nothing was made.
    EXPECT_EQ(world.CreateCollider(first, ColliderDef::Sphere(1)), ColliderId{});
    EXPECT_EQ(world.ColliderCount(), 0u);
    world.DestroyBody(first);
    EXPECT_EQ(world.BodyCount(), 1u) << "destroying by a stale handle leaves the new body";
}

TEST(PhysicsBody, DestroyingABodyTakesItsCollidersAndJoints) {
    PhysicsWorld world;
    BodyId a = AddBall(world, {0, 0, 0});
    BodyId b = AddBall(world, {2, 0, 0});
    DriveJointDef j;
    // The joint is created on b and merely refers to a, so destroying a shows that the connected
    // side takes the joint down as well.
    j.connectedBody = a;
    JointId joint = world.CreateJoint(b, j);
    ASSERT_TRUE(world.IsValid(joint));
    world.DestroyBody(a);
    EXPECT_FALSE(world.IsValid(joint));
    EXPECT_EQ(world.ColliderCount(), 1u);
    EXPECT_EQ(world.BodyCount(), 1u);
    // Steps once more with the joint and its partner gone, to show that the world no longer uses
    // them.
    world.Step();
}

TEST(PhysicsBody, LeftoversAreReportedAtShutdown) {
    std::vector<std::string> warnings;
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    });
    {
        // The inner scope destroys the world while the sink is still listening, since the report
        // is made at destruction.
        PhysicsWorld world;
        test::AddGround(world);
        AddBall(world, {0, 1, 0});
    }
    ASSERT_EQ(warnings.size(), 1u);
    // The ground is a collider without a body, so one ball and the ground count as 1 body and 2
    // colliders, all in a single warning.
    EXPECT_NE(warnings[0].find("1 bodies, 2 colliders and 0 joints"), std::string::npos) << warnings[0];
    warnings.clear();
    {
        PhysicsWorld world;
        BodyId b = AddBall(world, {0, 1, 0});
        // Destroying the body takes its collider along, so there is nothing left to report.
        world.DestroyBody(b);
    }
    EXPECT_TRUE(warnings.empty());
}

TEST(PhysicsBody, MoreJointIterationsHoldAChainTighter) {
    // A hanging chain of light links under a heavy weight stretches less when
    // its bodies ask for more solver passes.
    auto stretch = [](int iterations) {
        PhysicsWorld world;
        // Still an empty handle when the first link is jointed, which ties that link to the world;
        // later links hang from the one before.
        BodyId above;
        const int links = 12;
        BodyId last;
        for (int i = 0; i < links; ++i) {
            BodyDef d;
            d.position = {0, -0.5f * float(i), 0};
            // The last link weighs 100 times as much as the others. Iterative solvers converge
            // slowly on such a ratio, which makes the number of passes show.
            d.mass = i == links - 1 ? 50.f : 0.5f;
            d.solverIterations = iterations;
            d.velocitySolverIterations = 0;
            last = world.CreateBody(d);
            world.CreateCollider(last, ColliderDef::Sphere(0.1f));
            DriveJointDef j;
            j.connectedBody = above;
            // Links are 0.5 m apart, so an anchor 0.25 m above the centre lies midway to the next
            // link up.
            j.anchor = {0, 0.25f, 0};
            j.xMotion = j.yMotion = j.zMotion = JointMotion::Locked;
            world.CreateJoint(last, j);
            above = last;
        }
        test::StepFor(world, 1.f);
        return -0.5f * float(links - 1) - world.Body(last)->Position().y;
    };
    const float loose = stretch(1), tight = stretch(40);
    // A single pass must leave a real stretch; otherwise there would be nothing to compare the
    // tight chain with.
    EXPECT_GT(loose, 0.f);
    EXPECT_LT(tight, 0.5f * loose) << "loose " << loose << " tight " << tight;
}

// A static slope of 20° falling towards +x (tan 20° ≈ 0.36), its surface through the origin.
ColliderId AddSlope(PhysicsWorld& world, float friction) {
    ColliderDef slope = ColliderDef::Box({20, 1, 20});
    slope.rotation = Euler(0, 0, -20);
    // The box is 1 m thick, so moving its centre 0.5 m against its own tilted up axis brings the
    // top face through the origin.
    slope.position = slope.rotation * Vec3(0, -0.5f, 0);
    slope.friction = friction;
    // The empty body handle makes the slope static.
    return world.CreateCollider({}, slope);
}

struct SurfaceCase {
    const char* name;
    float friction;  // of both the slope and the box (friction is averaged)
    bool slides;
};

TEST(PhysicsBody, FrictionHoldsOrLetsGoOnASlope) {
    // A box holds when the averaged friction is above tan 20° ≈ 0.36. The mixed case averages 0
    // and 1 to 0.5 and holds, while 0.1 on both sides slides.
    const SurfaceCase cases[] = {{"ice", 0.f, true}, {"rubber", 1.f, false}, {"mixed ice and rubber", 0.5f, false}, {"slick", 0.1f, true}};
    for (const SurfaceCase& c : cases) {
        PhysicsWorld world;
        AddSlope(world, std::string_view(c.name) == "mixed ice and rubber" ? 0.f : c.friction);
        BodyDef d;
        d.rotation = Euler(0, 0, -20);
        // The box's half height is 0.25, so it starts 0.01 m clear of the surface, measured along
        // the slope's normal.
        d.position = d.rotation * Vec3(0, 0.26f, 0);
        BodyId box = world.CreateBody(d);
        ColliderDef shape = ColliderDef::Box({0.5f, 0.5f, 0.5f});
        shape.friction = std::string_view(c.name) == "mixed ice and rubber" ? 1.f : c.friction;
        world.CreateCollider(box, shape);
        // At a friction of 0.1 the pull down the slope is about 9.81 · (0.342 − 0.094) ≈ 2.4 m/s²,
        // or some 1.2 m in this second, well past the limit of 0.5.
        test::StepFor(world, 1.f);
        const float moved = Distance(world.Body(box)->Position(), d.position);
        if (c.slides) EXPECT_GT(moved, 0.5f) << c.name;
        else EXPECT_LT(moved, 0.05f) << c.name;
    }
}

// On an icy slope the touching child decides: with a rubber sole the body
// holds, with an icy sole it slides, whatever the child that never touches.
TEST(PhysicsBody, CompoundChildrenKeepTheirOwnFriction) {
    // The slope has no friction, so a sole of 1 averages to 0.5 and holds, and a sole of 0 stays
    // at 0 and slides.
    for (float sole : {0.f, 1.f}) {
        PhysicsWorld world;
        AddSlope(world, 0.f);
        BodyDef d;
        d.rotation = Euler(0, 0, -20);
        d.position = d.rotation * Vec3(0, 0.26f, 0);
        BodyId body = world.CreateBody(d);
        ColliderDef top = ColliderDef::Sphere(0.2f);  // made first, never touches
        // The sphere reaches down to 0.6 − 0.2 = 0.4, above the cube's top at 0.25, so it stays
        // clear of the slope.
        top.position = {0, 0.6f, 0};
        // The opposite of the sole's friction: if the first child's value were used for the whole
        // body, both outcomes would flip.
        top.friction = 1.f - sole;
        world.CreateCollider(body, top);
        ColliderDef box = ColliderDef::Box({0.5f, 0.5f, 0.5f});
        box.friction = sole;
        world.CreateCollider(body, box);
        test::StepFor(world, 1.f);
        const float moved = Distance(world.Body(body)->Position(), d.position);
        if (sole > 0.f) EXPECT_LT(moved, 0.05f);
        else EXPECT_GT(moved, 0.5f);
    }
}

TEST(PhysicsBody, BouncinessMakesBallsRebound) {
    for (float bounciness : {0.f, 0.9f}) {
        PhysicsWorld world;
        ColliderDef g = ColliderDef::Box({20, 1, 20});
        g.position = {0, -0.5f, 0};
        // Ground and ball get the same value, so the result does not rest on how two different
        // ones would be averaged.
        g.bounciness = bounciness;
        world.CreateCollider({}, g);
        BodyDef d;
        d.position = {0, 2.5f, 0};
        BodyId ball = world.CreateBody(d);
        ColliderDef s = ColliderDef::Sphere(0.5f);
        s.bounciness = bounciness;
        world.CreateCollider(ball, s);
        float lowest = 10.f, highestAfter = 0.f;
        for (int i = 0; i < 150; ++i) {
            world.Step();
            const float y = world.Body(ball)->Position().y;
            lowest = std::min(lowest, y);
            // Heights count only once the ball has come below 0.6, near its resting height of 0.5.
            // Without this condition the drop height of 2.5 would pass for a rebound.
            if (lowest < 0.6f) highestAfter = std::max(highestAfter, y);
        }
        // The ball falls 2 m. Keeping 0.9 of its speed returns 0.81 of that height, a peak near
        // 0.5 + 1.62 = 2.1, so 1.5 leaves room for losses.
        if (bounciness > 0.f) EXPECT_GT(highestAfter, 1.5f);
        else EXPECT_LT(highestAfter, 0.6f);
    }
}

// One bad call and the error it must log. The callback reports whether the world kept its old
// state, and message is a part of the expected text. The zero time step case returns true without
// a check of its own, so there the log alone decides.
struct BadInput {
    const char* name;
    std::function<bool(PhysicsWorld&)> call;  // true when the call was ignored
    const char* message;
};

TEST(PhysicsBody, BadInputIsLoggedAndIgnored) {
    const float nan = std::nanf("");
    const BadInput cases[] = {
        {"negative mass", [](PhysicsWorld& w) { BodyDef d; d.mass = -1; return !w.CreateBody(d); }, "mass -1 must be positive"},
        {"zero mass", [](PhysicsWorld& w) { BodyDef d; d.mass = 0; return !w.CreateBody(d); }, "must be positive"},
        {"NaN position", [nan](PhysicsWorld& w) { BodyDef d; d.position.x = nan; return !w.CreateBody(d); }, "must be finite"},
        {"negative drag", [](PhysicsWorld& w) { BodyDef d; d.drag = -1; return !w.CreateBody(d); }, "drag"},
        {"zero box", [](PhysicsWorld& w) { return !w.CreateCollider(w.CreateBody({}), ColliderDef::Box({1, 0, 1})); }, "box size"},
        {"zero sphere", [](PhysicsWorld& w) { return !w.CreateCollider({}, ColliderDef::Sphere(0)); }, "sphere radius"},
        {"zero capsule", [](PhysicsWorld& w) { return !w.CreateCollider({}, ColliderDef::Capsule(0, 1)); }, "capsule radius"},
        {"empty mesh", [](PhysicsWorld& w) { return !w.CreateCollider({}, ColliderDef::Mesh({}, {})); }, "mesh has 0 indices"},
        {"mesh on a body", [](PhysicsWorld& w) {
             // The triangle itself is well formed, so the refusal can come only from the mesh
             // being attached to a body.
             return !w.CreateCollider(w.CreateBody({}), ColliderDef::Mesh({{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 2}));
         }, "must be static"},
        {"bad layer", [](PhysicsWorld& w) { ColliderDef c = ColliderDef::Sphere(1); c.layer = 32; return !w.CreateCollider({}, c); }, "layer 32"},
        {"joint to itself", [](PhysicsWorld& w) {
             BodyId b = w.CreateBody({});
             DriveJointDef j;
             j.connectedBody = b;
             return !w.CreateJoint(b, j);
         }, "cannot be jointed to itself"},
        {"parallel joint axes", [](PhysicsWorld& w) {
             DriveJointDef j;
             // Only the secondary axis is set, so the clash is with the default main axis; its
             // length of 2 shows that parallel axes are caught without being unit vectors.
             j.secondaryAxis = {2, 0, 0};
             return !w.CreateJoint(w.CreateBody({}), j);
         }, "not parallel"},
        {"NaN force", [nan](PhysicsWorld& w) {
             BodyId b = w.CreateBody({});
             w.Body(b)->AddForce({nan, 0, 0});
             // The step matters: a NaN that had been queued would reach the velocity only here.
             w.Step();
             return IsFinite(w.Body(b)->Velocity());
         }, "AddForce: force is not finite"},
        {"NaN torque", [nan](PhysicsWorld& w) {
             BodyId b = w.CreateBody({});
             w.Body(b)->AddTorque({0, nan, 0}, ForceMode::Impulse);
             w.Step();
             return IsFinite(w.Body(b)->AngularVelocity());
         }, "AddTorque: torque is not finite"},
        {"NaN teleport", [nan](PhysicsWorld& w) {
             BodyId b = w.CreateBody({});
             w.Body(b)->SetPosition({0, nan, 0});
             w.Step();
             return IsFinite(w.Body(b)->Position());
         }, "SetPosition: position is not finite"},
        {"NaN velocity", [nan](PhysicsWorld& w) {
             BodyId b = w.CreateBody({});
             w.Body(b)->SetVelocity({nan, nan, nan});
             // Read back without a step, because a setter would have stored the bad value at once.
             return IsFinite(w.Body(b)->Velocity());
         }, "SetVelocity: velocity is not finite"},
        {"NaN target", [nan](PhysicsWorld& w) {
             BodyId b = w.CreateBody({});
             JointId j = w.CreateJoint(b, {});
             w.Joint(j)->SetTargetRotation(Quat(nan, 0, 0, 0));
             w.Step();
             // Checks both places a bad target could reach: the joint's stored definition and,
             // after the step, the body it drives.
             return IsFinite(w.Joint(j)->Def().targetRotation) && IsFinite(w.Body(b)->Rotation());
         }, "SetTargetRotation: rotation is not finite"},
        {"zero time step", [](PhysicsWorld& w) { w.Step(0.f); return true; }, "time step 0 must be positive"},
        {"negative mass later", [](PhysicsWorld& w) {
             BodyId b = w.CreateBody({});
             w.Body(b)->SetMass(-3);
             // The refused call must leave the default mass of 1 in place.
             return w.Body(b)->Mass() == 1.f;
         }, "SetMass: mass -3"},
    };
    for (const BadInput& c : cases) {
        PhysicsWorld world;
        // A new log for each case, so an error from an earlier case cannot satisfy this one.
        test::ErrorLog errors;
        EXPECT_TRUE(c.call(world)) << c.name;
        EXPECT_TRUE(errors.Contains(c.message)) << c.name << ": " << (errors.lines.empty() ? "no error" : errors.lines.back());
    }
}

} // namespace
} // namespace kb
