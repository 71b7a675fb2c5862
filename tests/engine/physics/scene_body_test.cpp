/*
 * Checks that bodies and colliders attached to scene objects stay in step with the physics world
 * behind them, in both directions. A behaviour added to an active object enters the world at once,
 * and so do most settings; a changed transform is taken over at the next frame, which runs one
 * physics step and writes the result back to the object. The tests therefore run a frame between
 * moving an object and looking at its body. Many of them compare the components with the world's
 * own counts and values, to show that nothing is left behind or made twice. The error log gathers
 * lines over a whole test, so a test that counts messages per case clears it first.
 */
#include "engine/core/template.h"
#include "engine/math/math_util.h"
#include "physics_scene.h"

#include <cmath>

namespace kb {
namespace {

using SceneBody = test::PhysicsScene;

TEST_F(SceneBody, FallingBoxLandsOnAStaticFloor) {
    SceneObject& floor = Floor();
    Body& box = Crate("Box", {0.f, 3.f, 0.f});
    Seconds(3.f);
    const Vec3 p = box.GetTransform().Position();
    EXPECT_NEAR(p.y, 0.5f, 0.02f);
    EXPECT_NEAR(p.x, 0.f, 1e-3f);
    EXPECT_LT(glm::length(box.Velocity()), 0.05f);
    test::ExpectNear(box.Position(), p, 1e-4f, "the body and its object agree");
    EXPECT_EQ(floor.GetBehaviour<BoxCollider>()->AttachedBody(), nullptr);
    EXPECT_EQ(box.Owner().GetBehaviour<BoxCollider>()->AttachedBody(), &box);
    // The floor has a collider but no body, so the two objects make one body and two colliders.
    EXPECT_EQ(physics.World().BodyCount(), 1u);
    EXPECT_EQ(physics.World().ColliderCount(), 2u);
    EXPECT_TRUE(Errors().lines.empty());
}

TEST_F(SceneBody, SettingTheObjectsPoseTeleportsTheBodyAndKeepsItsVelocity) {
    Body& ball = Ball("Ball", {0.f, 0.f, 0.f});
    ball.SetUseGravity(false);
    ball.SetVelocity({1.f, 0.f, 0.f});
    // These frames let the body move and write its pose to the object, so the pose set next has to
    // win over one the physics wrote.
    Frames(5);
    ball.GetTransform().SetPositionAndRotation({10.f, 2.f, 0.f}, Euler(0, 90, 0));
    Frames(1);
    // The frame takes over the new pose first and then steps: 1 m/s for 0.02 s adds 0.02 to x =
    // 10. The velocity is in world space, so the quarter turn does not redirect it.
    test::ExpectNear(ball.Position(), {10.f + kStep, 2.f, 0.f}, 1e-4f);
    EXPECT_LT(Angle(ball.Rotation(), Euler(0, 90, 0)), 0.01f);
    test::ExpectNear(ball.Velocity(), {1.f, 0.f, 0.f}, 1e-4f);
    test::ExpectNear(ball.GetTransform().Position(), ball.Position(), 1e-5f);
}

TEST_F(SceneBody, MovingAParentObjectMovesTheBodiesBelowIt) {
    Floor();
    SceneObject& rig = Object("Rig", {0.f, 0.f, 0.f});
    Body& box = Crate("Box", {0.f, 0.5f, 0.f}, Vec3(1.f), &rig);
    Seconds(0.5f);
    // The box keeps its local place under the rig, so it is carried to about (4, 2.5, 0). Its
    // height is compared with 2 because gravity already acts in the same frame.
    rig.GetTransform().SetPosition({4.f, 2.f, 0.f});
    Frames(1);
    EXPECT_NEAR(box.Position().x, 4.f, 1e-3f);
    EXPECT_GT(box.Position().y, 2.f);
    // The box is still dynamic after the move and falls back to the floor, now at x = 4.
    Seconds(2.f);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_NEAR(box.GetTransform().Position().x, 4.f, 0.01f);
}

TEST_F(SceneBody, ReparentingAnObjectAboveTheBodyMovesTheBody) {
    // The two rigs were each placed once, so the body's chain of local
    // changes adds up the same under either: only the new parent tells.
    SceneObject& here = Object("Here", {0.f, 0.f, 0.f});
    SceneObject& there = Object("There", {6.f, 0.f, 0.f});
    SceneObject& mid = Object("Mid", {0.f, 1.f, 0.f}, &here);
    Body& box = Crate("Box", {0.f, 2.f, 0.f}, Vec3(1.f), &mid);
    // Without gravity the box stays exactly where the hierarchy puts it, which allows the tight
    // tolerance below.
    box.SetUseGravity(false);
    Frames(3);
    // With false the local pose is kept and the world pose changes: Mid goes from (0, 1, 0) to (6,
    // 1, 0), and the box 1 m above it to (6, 2, 0).
    mid.GetTransform().SetParent(&there.GetTransform(), false);
    Frames(1);
    test::ExpectNear(box.Position(), {6.f, 2.f, 0.f}, 1e-4f);
    test::ExpectNear(box.GetTransform().Position(), {6.f, 2.f, 0.f}, 1e-4f);
}

TEST_F(SceneBody, NestedBodiesAreWrittenParentFirst) {
    // A falling body over a floating one, the child's body made first: the
    // child's object must end where its own body is, whatever its parent's
    // object did in the same step.
    SceneObject& outer = Object("Outer", {0.f, 5.f, 0.f});
    Body& inner = Crate("Inner", {3.f, 5.f, 0.f}, Vec3(1.f), &outer);
    inner.SetUseGravity(false);
    // The parent's body comes second, so creation order is the reverse of the hierarchy. If poses
    // were written in creation order, moving the outer object afterwards would drag the inner one
    // down with it.
    Body* outerBody = outer.AddBehaviour<Body>();
    outer.AddBehaviour<BoxCollider>();
    Seconds(0.5f);
    test::ExpectNear(inner.GetTransform().Position(), inner.Position(), 1e-4f);
    EXPECT_NEAR(inner.Position().y, 5.f, 1e-3f) << "the child's body does not fall with its parent's object";
    EXPECT_LT(outerBody->Position().y, 4.f);
    EXPECT_EQ(inner.Colliders().size(), 1u) << "the parent's new body leaves the child's collider alone";
}

TEST_F(SceneBody, ChildCollidersFormTheBodysCompound) {
    Floor();
    SceneObject& bar = Object("Bar", {0.f, 2.f, 0.f});
    Body* body = bar.AddBehaviour<Body>();
    bar.AddBehaviour<SphereCollider>()->SetRadius(0.25f);
    SceneObject& end = Object("End", {2.f, 2.f, 0.f}, &bar);
    SphereCollider* endSphere = end.AddBehaviour<SphereCollider>();
    endSphere->SetRadius(0.25f);
    // A child with a body of its own keeps its colliders.
    Body& loose = Crate("Loose", {-2.f, 2.f, 0.f}, Vec3(0.5f), &bar);

    // The two spheres belong to the bar's body, although one sits on a child object; the crate's
    // box is left out because a nearer body claims it.
    ASSERT_EQ(body->Colliders().size(), 2u);
    EXPECT_EQ(endSphere->AttachedBody(), body);
    EXPECT_EQ(loose.Colliders().size(), 1u);
    // Two equal spheres at x = 0 and x = 2 balance at x = 1.
    test::ExpectNear(body->WorldCenterOfMass(), {1.f, 2.f, 0.f}, 1e-4f, "mass spread over both spheres");

    Seconds(2.f);
    // Both spheres rest on the floor: the bar lies level.
    EXPECT_NEAR(bar.GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_NEAR(end.GetTransform().Position().y, 0.25f, 0.02f);
    // The spheres are parts of one rigid body, so the landing must not change the distance between
    // them.
    EXPECT_NEAR(Distance(bar.GetTransform().Position(), end.GetTransform().Position()), 2.f, 1e-3f);
}

TEST_F(SceneBody, ACompoundChildFollowsItsObjectRelativeToTheBody) {
    SceneObject& arm = Object("Arm", {0.f, 0.f, 0.f});
    Body* body = arm.AddBehaviour<Body>();
    body->SetUseGravity(false);
    arm.AddBehaviour<SphereCollider>()->SetRadius(0.5f);
    SceneObject& hand = Object("Hand", {2.f, 0.f, 0.f}, &arm);
    hand.AddBehaviour<BoxCollider>();
    Frames(1);
    // Shows that the hand's box starts out under this ray; without it, the miss after the move
    // would prove nothing.
    ASSERT_TRUE(physics.Raycast({2.f, 5.f, 0.f}, {0, -1, 0}, 10.f));
    // The arm's body stays at the origin, so this local position is also the world position (0, 0,
    // 3).
    hand.GetTransform().SetLocalPosition({0.f, 0.f, 3.f});
    Frames(1);
    EXPECT_FALSE(physics.Raycast({2.f, 5.f, 0.f}, {0, -1, 0}, 10.f));
    std::optional<RayHit> hit = physics.Raycast({0.f, 5.f, 3.f}, {0, -1, 0}, 10.f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 0.5f, 1e-3f);
    // The hit names the body of the arm, since the hand has none of its own.
    EXPECT_EQ(hit->body.Get(), body);
}

TEST_F(SceneBody, DisablingTheObjectRemovesTheBodyAndEnablingRestoresIt) {
    Floor();
    SceneObject& rig = Object("Rig", {0.f, 0.f, 0.f});
    Body& box = Crate("Box", {0.f, 3.f, 0.f}, Vec3(1.f), &rig);
    // The lid is 0.2 m thick and centred at 3.6, so it lies right on the top face of the box at
    // 3.5 and falls with it as one body.
    SceneObject& lid = Object("Lid", {0.f, 3.6f, 0.f}, &box.Owner());
    lid.AddBehaviour<BoxCollider>()->SetSize({1.f, 0.2f, 1.f});
    // The box gathers speed before it is switched off, so the zero velocity checked later shows
    // that the old motion was dropped.
    Seconds(0.3f);
    const float heightWhenOff = box.GetTransform().Position().y;

    // The rig has no physics of its own: switching it off has to reach the body and both colliders
    // through the hierarchy.
    rig.SetActive(false);
    EXPECT_FALSE(box.InWorld());
    // The physics system and the world each keep a count, and both have to let go of the body.
    EXPECT_EQ(physics.BodyCount(), 0u);
    EXPECT_EQ(physics.World().BodyCount(), 0u);
    EXPECT_EQ(physics.World().ColliderCount(), 1u) << "only the floor is left";
    Seconds(1.f);
    // An exact comparison, because nothing may write to the transform during this second.
    EXPECT_EQ(box.GetTransform().Position().y, heightWhenOff) << "nothing moves it while it is off";

    rig.SetActive(true);
    EXPECT_TRUE(box.InWorld());
    EXPECT_EQ(box.Colliders().size(), 2u) << "its own and the lid's collider again";
    EXPECT_EQ(physics.World().ColliderCount(), 3u);
    test::ExpectNear(box.Velocity(), Vec3(0.f), 1e-6f, "made afresh, at rest");
    Seconds(2.f);
    EXPECT_NEAR(box.GetTransform().Position().y, 0.5f, 0.02f);
    EXPECT_TRUE(Errors().lines.empty());
}

TEST_F(SceneBody, ADisabledBodyLeavesItsCollidersStaticUntilEnabledAgain) {
    Body& box = Crate("Box", {0.f, 3.f, 0.f});
    BoxCollider* collider = box.Owner().GetBehaviour<BoxCollider>();
    // Here the body is switched off and its object stays active, so the collider remains in the
    // world as a static one and holds its place in mid-air.
    box.SetEnabled(false);
    EXPECT_EQ(physics.World().BodyCount(), 0u);
    EXPECT_TRUE(collider->InWorld());
    EXPECT_EQ(collider->AttachedBody(), nullptr);
    Seconds(0.5f);
    EXPECT_EQ(box.GetTransform().Position().y, 3.f);
    box.SetEnabled(true);
    EXPECT_EQ(collider->AttachedBody(), &box);
    // The collider is handed back to the body; a count of 2 would mean that the static one had
    // been left behind.
    EXPECT_EQ(physics.World().ColliderCount(), 1u);
    Seconds(0.5f);
    EXPECT_LT(box.GetTransform().Position().y, 2.f);
}

TEST_F(SceneBody, DestroyingTheObjectTakesEverythingOutOfTheWorld) {
    Floor();
    Body& box = Crate("Box", {0.f, 3.f, 0.f});
    // The child has a collider and no body, so it belongs to the box and has to go with it.
    Object("Child", {0.f, 4.f, 0.f}, &box.Owner()).AddBehaviour<SphereCollider>();
    Frames(2);
    GetScene().Destroy(&box.Owner());
    // The counts are read after a frame has run, not directly after the call to Destroy.
    Frames(1);
    EXPECT_EQ(physics.BodyCount(), 0u);
    EXPECT_EQ(physics.ColliderCount(), 1u);
    EXPECT_EQ(physics.World().BodyCount(), 0u);
    EXPECT_EQ(physics.World().ColliderCount(), 1u);
    // Further frames step the world without the destroyed objects, which would bring out a
    // reference still held to them.
    Frames(2);
}

TEST_F(SceneBody, AKinematicBodyFollowsItsObjectAndPushes) {
    Floor();
    Body& ball = Ball("Ball", {1.5f, 0.5f, 0.f});
    Body& pusher = Crate("Pusher", {0.f, 0.5f, 0.f});
    pusher.SetKinematic(true);
    // Lets the ball settle on the floor before the push, so its later movement along x comes from
    // the box.
    Seconds(0.5f);
    for (int i = 0; i < 50; ++i) {
        // The transform is moved, not the body, which has to follow. The box's face starts at x =
        // 0.5 and the ball's near side at 1, so they meet after about 13 frames. After 50 frames
        // the face is at 2.5 and the ball's centre can't be much short of 3.
        pusher.GetTransform().Translate({0.04f, 0.f, 0.f}, true);  // 2 m/s
        Frames(1);
    }
    EXPECT_NEAR(pusher.Position().x, 2.f, 1e-3f);
    EXPECT_NEAR(pusher.GetTransform().Position().x, 2.f, 1e-3f);
    EXPECT_GT(ball.Position().x, 2.9f) << "pushed ahead of the box";
}

TEST_F(SceneBody, MovePositionMovesAKinematicBodyAndItsObjectOverTheStep) {
    Body& platform = Crate("Platform", {0.f, 0.f, 0.f});
    // Made kinematic before the first frame, so gravity never moves the platform, which has no
    // floor below it.
    platform.SetKinematic(true);
    platform.MovePosition({0.f, 1.f, 0.f});
    platform.MoveRotation(Euler(0, 45, 0));
    EXPECT_EQ(platform.GetTransform().Position().y, 0.f) << "nothing moves before the step";
    Frames(1);
    test::ExpectNear(platform.GetTransform().Position(), {0.f, 1.f, 0.f}, 1e-5f);
    test::ExpectNear(platform.Position(), {0.f, 1.f, 0.f}, 1e-5f);
    EXPECT_LT(Angle(platform.GetTransform().Rotation(), Euler(0, 45, 0)), 0.01f);
    // The move covers 1 m in one step, which is 50 m/s. If that speed were kept, the platform
    // would be 3 m higher after these frames.
    Frames(3);
    test::ExpectNear(platform.Position(), {0.f, 1.f, 0.f}, 1e-5f, "stays where it was moved");
}

TEST_F(SceneBody, SettersReachTheWorldAndRefusedValuesAreKept) {
    Body& box = Crate("Box", {0.f, 3.f, 0.f});
    // The id is read once and used after every setter below, so it also shows that none of them
    // replaces the body.
    const BodyId id = box.Id();
    PhysicsWorld& world = physics.World();
    box.SetMass(4.f);
    box.SetDrag(0.8f);
    box.SetAngularDrag(0.3f);
    box.SetFreezeRotation(true);
    box.SetSolverIterations(12);
    box.SetSolverVelocityIterations(3);
    box.SetMaxAngularVelocity(20.f);
    box.SetUseGravity(false);
    EXPECT_EQ(world.Body(id)->Mass(), 4.f);
    EXPECT_EQ(world.Body(id)->Drag(), 0.8f);
    EXPECT_EQ(world.Body(id)->AngularDrag(), 0.3f);
    EXPECT_TRUE(world.Body(id)->FreezeRotation());
    EXPECT_EQ(world.Body(id)->SolverIterations(), 12);
    EXPECT_EQ(world.Body(id)->VelocitySolverIterations(), 3);
    EXPECT_EQ(world.Body(id)->MaxAngularVelocity(), 20.f);
    EXPECT_FALSE(world.Body(id)->UseGravity());

    // Each refused value logs one line and leaves the earlier setting in place, in the component
    // as well as in the world's copy it came from.
    box.SetMass(-1.f);
    box.SetDrag(std::nanf(""));
    EXPECT_EQ(box.Mass(), 4.f);
    EXPECT_EQ(box.Drag(), 0.8f);
    EXPECT_EQ(Errors().lines.size(), 2u);
}

TEST_F(SceneBody, ForceModesActAsDocumented) {
    // Two velocities per mode, because some modes act within the call and others during the next
    // step.
    struct Case {
        ForceMode mode;
        Vec3 velocityAfterCall, velocityAfterStep;
    };
    // A 2 kg body without gravity, pushed with (4, 0, 0).
    const Case cases[] = {
        {ForceMode::Force, {0, 0, 0}, {4.f / 2.f * kStep, 0, 0}},
        {ForceMode::Acceleration, {0, 0, 0}, {4.f * kStep, 0, 0}},
        {ForceMode::Impulse, {2, 0, 0}, {2, 0, 0}},
        {ForceMode::VelocityChange, {4, 0, 0}, {4, 0, 0}},
    };
    // Force gives 4 / 2 * 0.02 = 0.04 m/s and Acceleration, which ignores mass, 0.08, both after
    // the step. Impulse gives 4 / 2 = 2 and VelocityChange 4 at once, and the step adds nothing
    // more.
    for (const Case& c : cases) {
        Body& b = Ball("Ball", {0.f, 0.f, 0.f});
        b.SetMass(2.f);
        b.SetUseGravity(false);
        b.AddForce({4.f, 0.f, 0.f}, c.mode);
        test::ExpectNear(b.Velocity(), c.velocityAfterCall, 1e-5f, "after the call");
        Frames(1);
        test::ExpectNear(b.Velocity(), c.velocityAfterStep, 1e-5f, "after one step");
        GetScene().Destroy(&b.Owner());
        // The next ball is made at the same place, so this one must be out of the world first or
        // the two would push each other apart.
        Frames(1);
    }
}

TEST_F(SceneBody, CallsOnABodyOutOfTheWorldStoreSettingsAndDropTheRest) {
    SceneObject& o = Object("Off", {0.f, 1.f, 0.f});
    // Switched off before the body is added, so the body has not been in the world when the calls
    // below reach it.
    o.SetActive(false);
    Body* b = o.AddBehaviour<Body>();
    b->SetMass(3.f);
    b->AddForce({100.f, 0.f, 0.f}, ForceMode::VelocityChange);
    b->SetVelocity({1.f, 2.f, 3.f});
    b->MovePosition({5.f, 5.f, 5.f});
    b->WakeUp();
    EXPECT_EQ(b->Velocity(), Vec3(0.f));
    // Out of the world, the body reports its object's position; the target given to MovePosition
    // is not kept.
    test::ExpectNear(b->Position(), {0.f, 1.f, 0.f}, 1e-6f);
    o.SetActive(true);
    EXPECT_EQ(physics.World().Body(b->Id())->Mass(), 3.f);
    EXPECT_EQ(b->Velocity(), Vec3(0.f));
    Frames(1);
    // Only x is compared, since gravity has started to pull the body down. A replayed push of 100
    // m/s would show as 2 m.
    EXPECT_NEAR(b->Position().x, 0.f, 1e-6f);
    EXPECT_TRUE(Errors().lines.empty());
}

TEST_F(SceneBody, SettingsGivenBeforeWakingAreUsedAndCopied) {
    Template t("Crate");
    SceneObject& root = t.Root();
    Body* body = root.AddBehaviour<Body>();
    body->SetMass(6.f);
    body->SetKinematic(true);
    body->SetSolverIterations(20);
    root.AddBehaviour<CapsuleCollider>()->SetHeight(3.f);
    SceneObject& copy = GetScene().Instantiate(t, {1.f, 2.f, 3.f}, Identity());
    // The settings were made on the template's body; the one in the world is the copy's, which has
    // to be fetched from the new object.
    Body* live = copy.GetBehaviour<Body>();
    ASSERT_TRUE(live->InWorld());
    EXPECT_EQ(physics.World().Body(live->Id())->Mass(), 6.f);
    EXPECT_TRUE(physics.World().Body(live->Id())->IsKinematic());
    EXPECT_EQ(physics.World().Body(live->Id())->SolverIterations(), 20);
    test::ExpectNear(live->Position(), {1.f, 2.f, 3.f}, 1e-6f);
    std::optional<RayHit> top = physics.Raycast({1.f, 10.f, 3.f}, {0, -1, 0});
    ASSERT_TRUE(top);
    EXPECT_NEAR(top->point.y, 3.5f, 1e-3f) << "a 3 m capsule centred at y = 2";
}

TEST_F(SceneBody, CollidersScaleWithTheirObjects) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> add;
        Vec3 scale;
        float top;  // y of the top surface of the scaled shape centred at y = 0
    };
    // The box reaches 2 * 1.5 / 2 = 1.5. The sphere takes its largest scale, here z, so 0.5 * 3 =
    // 1.5 although y is unscaled. The capsule reaches 2 * 2 / 2 = 2. The last box has its centre
    // scaled too: 1 * 2 plus half its height, 1, gives 3.
    const Case cases[] = {
        {"box", [](SceneObject& o) { o.AddBehaviour<BoxCollider>()->SetSize({1.f, 2.f, 1.f}); }, {1.f, 1.5f, 1.f}, 1.5f},
        {"sphere", [](SceneObject& o) { o.AddBehaviour<SphereCollider>()->SetRadius(0.5f); }, {1.f, 1.f, 3.f}, 1.5f},
        {"capsule along y", [](SceneObject& o) { o.AddBehaviour<CapsuleCollider>()->SetHeight(2.f); }, {1.f, 2.f, 1.f}, 2.f},
        {"box centre", [](SceneObject& o) { o.AddBehaviour<BoxCollider>()->SetCenter({0.f, 1.f, 0.f}); }, {1.f, 2.f, 1.f}, 3.f},
    };
    float x = 0.f;
    for (const Case& c : cases) {
        SceneObject& o = Object(c.name, {x, 0.f, 0.f});
        // The scale is set before the collider is added, so the shape is right from the start and
        // the ray needs no frame first.
        o.GetTransform().SetLocalScale(c.scale);
        c.add(o);
        std::optional<RayHit> hit = physics.Raycast({x, 10.f, 0.f}, {0, -1, 0});
        ASSERT_TRUE(hit) << c.name;
        EXPECT_NEAR(hit->point.y, c.top, 1e-3f) << c.name;
        // The objects stand 10 m apart so that each ray meets one shape.
        x += 10.f;
    }
    // A scale changed at run time is taken at the next step.
    SceneObject& grown = *GetScene().FindObject("box");
    grown.GetTransform().SetLocalScale({1.f, 3.f, 1.f});
    Frames(1);
    // The box is 2 m high before scaling, so three times that puts its top at 3.
    EXPECT_NEAR(physics.Raycast({0.f, 10.f, 0.f}, {0, -1, 0})->point.y, 3.f, 1e-3f);
}

TEST_F(SceneBody, MeshCollidersAreStaticFloors) {
    // Set up before waking, as a scene file does: an empty mesh collider is an error.
    SceneObject& ground = Object("Ground", {0.f, 0.f, 0.f});
    ground.SetActive(false);
    ground.GetTransform().SetLocalScale({2.f, 1.f, 2.f});
    ground.AddBehaviour<MeshCollider>()->SetMesh("plane");  // 20 m once scaled
    ground.SetActive(true);
    SceneObject& ramp = Object("Ramp", {30.f, 0.f, 0.f});
    ramp.SetActive(false);
    ramp.AddBehaviour<MeshCollider>()->SetTriangles({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 1, 2, 0, 2, 3});
    ramp.SetActive(true);
    // At x = 8 the box is held up only because the mesh takes its object's scale: unscaled, the
    // plane would end at x = 5.
    Body& box = Crate("Box", {8.f, 2.f, 0.f});
    Body& other = Crate("Other", {30.f, 2.f, 0.f});
    Seconds(2.f);
    EXPECT_NEAR(box.Position().y, 0.5f, 0.03f);
    EXPECT_NEAR(other.Position().y, 0.5f, 0.03f);
    EXPECT_TRUE(Errors().lines.empty());
}

TEST_F(SceneBody, BadShapesAreLoggedOnceAndLeftOut) {
    struct Case {
        const char* name;
        std::function<void(SceneObject&)> add;
        const char* message;
    };
    // The bad index case has one vertex, so 0 is its one valid index. In the last case the body is
    // added first, so the mesh collider finds it when the object wakes.
    const Case cases[] = {
        {"flat box", [](SceneObject& o) { o.AddBehaviour<BoxCollider>()->SetSize({1.f, 0.f, 1.f}); }, "box size"},
        {"unknown mesh", [](SceneObject& o) { o.AddBehaviour<MeshCollider>()->SetMesh("teapot"); }, "no mesh named \"teapot\""},
        {"bad index", [](SceneObject& o) { o.AddBehaviour<MeshCollider>()->SetTriangles({{0, 0, 0}}, {0, 0, 3}); }, "index 3"},
        {"mesh on a body", [](SceneObject& o) {
             o.AddBehaviour<Body>();
             o.AddBehaviour<MeshCollider>()->SetMesh("quad");
         }, "cannot be part of a body"},
    };
    for (const Case& c : cases) {
        Errors().lines.clear();
        SceneObject& o = Object(c.name, {0.f, 0.f, 0.f});
        o.SetActive(false);  // set up before waking, as a scene file does
        c.add(o);
        o.SetActive(true);
        // Two frames, so that a shape tried again at each step would log more than the one line
        // allowed.
        Frames(2);
        ASSERT_EQ(Errors().lines.size(), 1u) << c.name;
        EXPECT_TRUE(Errors().Contains(c.message)) << c.name << ": " << Errors().lines[0];
        EXPECT_TRUE(Errors().Contains(c.name)) << "names the object: " << Errors().lines[0];
        GetScene().Destroy(&o);
        Frames(1);
    }
    // None of the refused shapes may leave a collider behind.
    EXPECT_EQ(physics.World().ColliderCount(), 0u);
}

TEST_F(SceneBody, WithoutAPhysicsSystemComponentsLogAndStayOut) {
    // A second scene without any systems; the fixture's own scene has its physics system and is
    // not used here.
    Scene bare;
    SceneObject& o = bare.CreateObject("Box");
    Body* b = o.AddBehaviour<Body>();
    o.AddBehaviour<BoxCollider>();
    o.AddBehaviour<DriveJoint>();
    EXPECT_FALSE(b->InWorld());
    // One line for each of the three components.
    EXPECT_EQ(Errors().lines.size(), 3u);
    EXPECT_TRUE(Errors().Contains("no PhysicsSystem"));
    // A frame and a call on a body without a world must both pass without effect.
    bare.RunFrame(kStep);
    b->AddForce({1.f, 0.f, 0.f});
}

TEST_F(SceneBody, ASecondBodyOnAnObjectIsRefused) {
    Body& box = Crate("Box", {0.f, 0.f, 0.f});
    Body* second = box.Owner().AddBehaviour<Body>();
    // The object still receives the second component, which stays out of the world while the first
    // body keeps working.
    EXPECT_FALSE(second->InWorld());
    EXPECT_TRUE(Errors().Contains("already has a body"));
    EXPECT_EQ(physics.World().BodyCount(), 1u);
}

} // namespace
} // namespace kb
