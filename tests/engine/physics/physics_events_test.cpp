/*
 * Checks which contact-begin and trigger-enter events a physics world hands out when bodies touch,
 * pass through zones, are destroyed or are kept apart by a joint or a layer pair. A test builds a
 * world, steps it and reads the events back through the ForEach visitors before the next Step,
 * because a visitor shows only what the latest step began. The helpers copy those events into
 * vectors that can be counted and indexed, and the ids in them are compared with the ones returned
 * at creation.
 */
#include "engine/math/math_util.h"
#include "physics_test_util.h"
#include "test_humanoid.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

using test::AddBall;
using test::ExpectNear;

std::vector<ContactBegin> Contacts(const PhysicsWorld& world) {
    std::vector<ContactBegin> out;
    world.ForEachContactBegin([&](const ContactBegin& e) { out.push_back(e); });
    return out;
}

std::vector<TriggerEnter> Triggers(const PhysicsWorld& world) {
    std::vector<TriggerEnter> out;
    world.ForEachTriggerEnter([&](const TriggerEnter& e) { out.push_back(e); });
    return out;
}

// Steps for a while and gathers every contact-begin.
std::vector<ContactBegin> ContactsOver(PhysicsWorld& world, float seconds) {
    std::vector<ContactBegin> all;
    // The cast drops any partial step. With a step of 0.02 s, as the 4 s for 200 steps below
    // implies, 2 seconds give about 100 steps.
    for (int i = 0; i < int(seconds / world.FixedStep()); ++i) {
        world.Step();
        // Has to run after every step: the next Step replaces the events, and reading once at the
        // end would miss a touch that began earlier.
        for (const ContactBegin& e : Contacts(world)) all.push_back(e);
    }
    return all;
}

// One touch makes two events, one seen from each collider, and resting on the ground afterwards
// adds none. So a 2 s run that includes the whole fall and the rest must total exactly two.
TEST(PhysicsEvents, ContactBeginsOncePerTouchOnBothSides) {
    PhysicsWorld world;
    ColliderId ground = test::AddGround(world);
    world.Collider(ground)->SetUserData(77);
    BodyId ball = AddBall(world, {0, 2, 0});
    std::vector<ContactBegin> events = ContactsOver(world, 2.f);
    ASSERT_EQ(events.size(), 2u);
    // The ground was made first, so it is reported first.
    EXPECT_EQ(events[0].collider, ground);
    EXPECT_FALSE(events[0].body);
    EXPECT_EQ(events[0].otherBody, ball);
    EXPECT_EQ(world.Collider(events[0].collider)->UserData(), 77u);
    const ContactBegin& hit = events[1];
    EXPECT_EQ(hit.body, ball);
    EXPECT_EQ(hit.otherCollider, ground);
    EXPECT_FALSE(hit.otherBody);
    EXPECT_NEAR(hit.point.y, 0.f, 0.05f);
    EXPECT_GT(hit.normal.y, 0.99f);  // from the ground towards the ball
    // Dropped from 1.5 m above resting height: about 5.4 m/s downwards at impact.
    EXPECT_NEAR(hit.relativeVelocity.y, -std::sqrt(2.f * 9.81f * 1.5f), 0.3f);
    // Each side sees the other's motion mirrored: about -5.4 for the ball gives +5.4 for the
    // ground.
    EXPECT_NEAR(events[0].relativeVelocity.y, -hit.relativeVelocity.y, 1e-5f);

    // Lifted and dropped again: a new touch, reported again.
    world.Body(ball)->SetPosition({0, 2, 0});
    world.Body(ball)->SetVelocity({0, 0, 0});
    EXPECT_EQ(ContactsOver(world, 2.f).size(), 2u);
}

TEST(PhysicsEvents, TriggerEntersOncePerEntry) {
    PhysicsWorld world;
    // Box takes full sizes, so the zone spans y 4.5 to 5.5. A ball of radius 0.25 falling at 1 m/s
    // from y = 7 enters after 1.25 s, leaves after 2.75 s and is at y = 3 after 4 s, well clear of
    // it.
    ColliderDef zone = ColliderDef::Box({4, 1, 4});
    zone.trigger = true;
    zone.position = {0, 5, 0};
    ColliderId trigger = world.CreateCollider({}, zone);
    BodyDef d;
    d.useGravity = false;
    d.velocity = {0, -1, 0};
    BodyId ball = AddBall(world, {0, 7, 0}, 0.25f, 1.f, d);
    int entries = 0;
    auto run = [&](int steps) {
        for (int i = 0; i < steps; ++i) {
            world.Step();
            for (const TriggerEnter& e : Triggers(world)) {
                EXPECT_EQ(e.trigger, trigger);
                EXPECT_FALSE(e.triggerBody);
                EXPECT_EQ(e.otherBody, ball);
                ++entries;
            }
            EXPECT_TRUE(Contacts(world).empty());  // triggers never report contacts
        }
    };
    run(200);  // falls in, through and out (4 s at 1 m/s)
    EXPECT_EQ(entries, 1);
    EXPECT_LT(world.Body(ball)->Position().y, 4.f);
    // Only the position is reset; the ball keeps its 1 m/s fall, so the second pass repeats the
    // first.
    world.Body(ball)->SetPosition({0, 7, 0});  // and once more
    run(200);
    EXPECT_EQ(entries, 2);
    EXPECT_NEAR(world.Body(ball)->Velocity().y, -1.f, 1e-4f);  // never pushed
}

TEST(PhysicsEvents, TriggerOnABodyFollowsIt) {
    PhysicsWorld world;
    ColliderDef wall = ColliderDef::Box({1, 4, 4});
    wall.position = {5, 0, 0};
    ColliderId solid = world.CreateCollider({}, wall);
    BodyDef d;
    d.useGravity = false;
    d.velocity = {2, 0, 0};
    BodyId carrier = world.CreateBody(d);
    ColliderDef sensor = ColliderDef::Sphere(0.5f);
    sensor.trigger = true;
    sensor.position = {1, 0, 0};  // rides one unit ahead of the body
    ColliderId trigger = world.CreateCollider(carrier, sensor);
    float enteredAt = -1.f;
    // At 2 m/s the entry is due near step 75 of at most 100. The loop ends on the first entry;
    // without one, enteredAt stays at -1 and the check against 3 fails.
    for (int i = 0; i < 100 && enteredAt < 0; ++i) {
        world.Step();
        for (const TriggerEnter& e : Triggers(world)) {
            EXPECT_EQ(e.trigger, trigger);
            EXPECT_EQ(e.triggerBody, carrier);
            EXPECT_EQ(e.other, solid);
            enteredAt = world.Body(carrier)->Position().x;
        }
    }
    // The sensor's front (x + 1.5) meets the wall's face at 4.5.
    EXPECT_NEAR(enteredAt, 3.f, 0.1f);
    ExpectNear(world.Collider(trigger)->Position(), world.Body(carrier)->Position() + Vec3(1, 0, 0), 1e-5f);
}

TEST(PhysicsEvents, AMovedStaticTriggerFindsWhatItReaches) {
    // A trigger without a body that the game moves every step (one following
    // the character, say): it enters a resting ball once on the way over,
    // never while it keeps moving across it, and again after leaving it.
    PhysicsWorld world;
    test::AddGround(world);
    BodyId ball = AddBall(world, {0, 0.5f, 0});
    ColliderDef box = ColliderDef::Box({1, 1, 1});
    box.trigger = true;
    box.position = {-3, 0.5f, 0};
    ColliderId trigger = world.CreateCollider({}, box);
    std::vector<float> entries;
    auto sweep = [&](float from, float to) {
        // 61 poses, both ends included, 0.1 apart. The pose is set before the step, so an entry
        // read after it belongs to this x.
        for (int i = 0; i <= 60; ++i) {
            const float x = from + (to - from) * float(i) / 60.f;
            world.Collider(trigger)->SetPose({x, 0.5f, 0}, Identity());
            world.Step();
            for (const TriggerEnter& e : Triggers(world)) {
                EXPECT_EQ(e.trigger, trigger);
                EXPECT_EQ(e.otherBody, ball);
                entries.push_back(x);
            }
        }
    };
    sweep(-3.f, 3.f);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NEAR(entries[0], -1.f, 0.15f) << "the faces meet at x = -1";
    // Zero tolerance: stepping must leave the pose of a collider without a body exactly as set.
    ExpectNear(world.Collider(trigger)->Position(), {3, 0.5f, 0}, 0.f);
    sweep(3.f, -3.f);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_NEAR(entries[1], 1.f, 0.15f);
    ExpectNear(world.Body(ball)->Position(), {0, 0.5f, 0}, 0.01f);  // never pushed
}

TEST(PhysicsEvents, OrderIsCreationOrder) {
    PhysicsWorld world;
    ColliderId ground = test::AddGround(world);
    // Made right to left so that space and creation disagree.
    BodyId a = AddBall(world, {6, 1, 0});
    BodyId b = AddBall(world, {0, 1, 0});
    BodyId c = AddBall(world, {-6, 1, 0});
    std::vector<ContactBegin> events = ContactsOver(world, 1.f);
    ASSERT_EQ(events.size(), 6u);
    // All three fall the same 0.5 m, so landing time cannot decide the order. Each touch takes two
    // neighbouring entries: i = 1 reads events[2] for the ground and events[3] for ball b.
    const BodyId expected[] = {a, b, c};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(events[2 * i].collider, ground);
        EXPECT_EQ(events[2 * i].otherBody, expected[i]);
        EXPECT_EQ(events[2 * i + 1].body, expected[i]);
    }
}

TEST(PhysicsEvents, EventsOfDestroyedObjectsAreDropped) {
    PhysicsWorld world;
    test::AddGround(world);
    BodyId ball = AddBall(world, {0, 0.51f, 0});
    world.Step();
    ASSERT_EQ(Contacts(world).size(), 2u);
    // Destroyed while the events are read: the remaining one is skipped.
    int seen = 0;
    // The visitor has to allow changes to the world from inside the callback and look at each
    // event's objects just before handing it out.
    world.ForEachContactBegin([&](const ContactBegin&) {
        ++seen;
        world.DestroyBody(ball);
    });
    EXPECT_EQ(seen, 1);
    // The ground still exists, yet its event is gone too: losing either side of a touch drops the
    // event.
    EXPECT_TRUE(Contacts(world).empty());
}

TEST(PhysicsEvents, CompoundReportsTheColliderThatTouched) {
    PhysicsWorld world;
    ColliderId ground = test::AddGround(world);
    BodyDef d;
    d.position = {0, 1, 0};
    BodyId body = world.CreateBody(d);
    ColliderDef upper = ColliderDef::Box({0.5f, 0.5f, 0.5f});
    upper.position = {0, 0.5f, 0};
    ColliderDef lower = ColliderDef::Sphere(0.25f);
    lower.position = {0, -0.5f, 0};
    // Made before the collider that lands, so naming the body's first collider by default would
    // fail. The sphere's lowest point is at 0.25, the box's at 1.25.
    ColliderId top = world.CreateCollider(body, upper);
    ColliderId bottom = world.CreateCollider(body, lower);
    std::vector<ContactBegin> events = ContactsOver(world, 1.f);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].collider, ground);
    EXPECT_EQ(events[0].otherCollider, bottom);
    EXPECT_EQ(events[1].collider, bottom);
    EXPECT_EQ(events[1].body, body);
    EXPECT_NE(events[1].collider, top);
}

TEST(PhysicsEvents, JointedBodiesDoNotCollide) {
    PhysicsWorld world;
    BodyDef d;
    d.useGravity = false;
    BodyId a = AddBall(world, {0, 0, 0}, 0.5f, 1.f, d);
    BodyId b = AddBall(world, {0.8f, 0, 0}, 0.5f, 1.f, d);  // overlapping
    DriveJointDef j;
    j.connectedBody = a;
    world.CreateJoint(b, j);
    // Centres 0.8 apart with radii adding up to 1.0 would touch at once and be pushed apart if the
    // joint did not exclude the pair.
    EXPECT_TRUE(ContactsOver(world, 0.5f).empty());
    EXPECT_NEAR(world.Body(b)->Position().x, 0.8f, 1e-4f);
}

TEST(PhysicsEvents, LayerMatrixDecidesWhatCollides) {
    PhysicsWorld world;
    world.Layers().SetName(8, "Ghost");
    test::AddGround(world);
    BodyId ghost = world.CreateBody({.position = {0, 1, 0}});
    ColliderDef c = ColliderDef::Sphere(0.5f);
    c.layer = 8;
    world.CreateCollider(ghost, c);
    BodyId ball = AddBall(world, {3, 1, 0});
    // Set after the colliders exist, so the matrix has to act on them too and not just on later
    // ones. A free fall of 1 s takes the ghost from y = 1 to about -3.9.
    world.Layers().SetCollides(0, 8, false);
    test::StepFor(world, 1.f);
    EXPECT_LT(world.Body(ghost)->Position().y, -1.f);   // fell through the ground
    EXPECT_NEAR(world.Body(ball)->Position().y, 0.5f, 0.05f);
    // Switching the pair back on lets it land on the next ground it meets.
    world.Layers().SetCollides(0, 8, true);
    world.Body(ghost)->SetPosition({0, 1, 0});
    world.Body(ghost)->SetVelocity({0, 0, 0});
    test::StepFor(world, 1.f);
    EXPECT_NEAR(world.Body(ghost)->Position().y, 0.5f, 0.05f);
}

} // namespace
} // namespace kb
