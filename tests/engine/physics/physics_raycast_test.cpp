/*
 * Casts rays through small physics worlds and compares the collider, distance, point, normal and
 * body of each hit with values worked out by hand from the shapes' sizes. Several tests share one
 * scene with four colliders on different layers, built by a struct's constructor, so a test can
 * name the collider it expects. The others build a world of their own, to cover moving bodies,
 * compound bodies and meshes. Most casts run without a step first: a collider can be hit as soon
 * as it is created.
 */
#include "physics_test_util.h"
#include "test_humanoid.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kb {
namespace {

// Along +x from the origin at y = 0.5: a sphere on "Ignore Raycast" (x 2.5..3.5),
// a wall on "Wall" (x 4.5..5.5), a trigger on "Default" (x 6.5..7.5); ground below.
struct CastScene {
    PhysicsWorld world;
    ColliderId ground, ignored, wall, trigger;
    BodyId wallBody;

    CastScene() {
        // The layer is named so that the tests can ask for its mask by name; the wall itself is
        // put on it by number.
        world.Layers().SetName(8, "Wall");
        ground = test::AddGround(world);
        ColliderDef s = ColliderDef::Sphere(0.5f);
        s.position = {3, 0.5f, 0};
        s.layer = PhysicsLayers::kIgnoreRaycast;
        // An empty body id makes a collider without a body, whose position is then a place in the
        // world.
        ignored = world.CreateCollider({}, s);
        BodyDef k;
        k.kinematic = true;
        k.position = {5, 0.5f, 0};
        wallBody = world.CreateBody(k);
        ColliderDef w = ColliderDef::Box({1, 1, 1});
        w.layer = 8;
        // The wall's shape has no position of its own, so it sits at its body's origin, x = 5, and
        // its near face is at 4.5.
        wall = world.CreateCollider(wallBody, w);
        ColliderDef t = ColliderDef::Box({1, 1, 1});
        t.position = {7, 0.5f, 0};
        t.trigger = true;
        trigger = world.CreateCollider({}, t);
    }
};

struct RayCase {
    const char* name;
    Vec3 origin, direction;
    float maxDistance;
    uint32_t mask;  // 0 = the default cast mask
    // A pointer to member lets the table name a collider of a scene; it is resolved against the
    // scene with s.*c.expected.
    ColliderId CastScene::*expected;  // nullptr = no hit
    float distance;
};

TEST(PhysicsRaycast, LengthsMasksAndTriggers) {
    CastScene s;
    const uint32_t wallOnly = s.world.Layers().Mask({"Wall"});
    const uint32_t defaultOnly = s.world.Layers().Mask({"Default"});
    const float inf = kPhysicsInfinity;
    const RayCase cases[] = {
        {"skips Ignore Raycast, stops at the wall", {0, 0.5f, 0}, {1, 0, 0}, inf, 0, &CastScene::wall, 4.5f},
        {"too short", {0, 0.5f, 0}, {1, 0, 0}, 4.f, 0, nullptr, 0},
        {"just long enough", {0, 0.5f, 0}, {1, 0, 0}, 4.6f, 0, &CastScene::wall, 4.5f},
        {"every layer hits the sphere", {0, 0.5f, 0}, {1, 0, 0}, inf, PhysicsLayers::kAllLayers, &CastScene::ignored, 2.5f},
        {"wall layer only", {0, 0.5f, 0}, {1, 0, 0}, inf, wallOnly, &CastScene::wall, 4.5f},
        {"default layer reaches the trigger", {0, 0.5f, 0}, {1, 0, 0}, inf, defaultOnly, &CastScene::trigger, 6.5f},
        {"direction need not be unit length", {0, 0.5f, 0}, {10, 0, 0}, inf, 0, &CastScene::wall, 4.5f},
        {"down onto the ground", {20, 10, 0}, {0, -1, 0}, inf, 0, &CastScene::ground, 10.f},
        {"away from everything", {0, 0.5f, 0}, {0, 1, 0}, inf, 0, nullptr, 0},
        {"from far outside the world", {5, 0.5f, -1e5f}, {0, 0, 1}, inf, 0, &CastScene::wall, 1e5f - 0.5f},
    };
    for (const RayCase& c : cases) {
        // Since 0 stands for the default mask, a row cannot ask for a mask without layers.
        std::optional<RaycastHit> hit = s.world.Raycast(c.origin, c.direction, c.maxDistance, c.mask ? c.mask : PhysicsLayers::kDefaultRaycastLayers);
        if (!c.expected) {
            EXPECT_FALSE(hit.has_value()) << c.name;
            continue;
        }
        // An assertion rather than an expectation: the lines below read the hit, which must not be
        // done when it is empty.
        ASSERT_TRUE(hit.has_value()) << c.name;
        EXPECT_EQ(hit->collider, s.*c.expected) << c.name;
        // The tolerance grows with distance because floats get coarser: at 4.5 it is about 0.001,
        // at 99999.5 about 0.011, where neighbouring floats are already 0.008 apart.
        EXPECT_NEAR(hit->distance, c.distance, 1e-7f * c.distance + 1e-3f) << c.name;
    }
}

TEST(PhysicsRaycast, HitCarriesPointNormalAndBody) {
    CastScene s;
    // The ray runs 0.2 off the wall's centre line, so the hit point must be where the ray meets
    // the face and not the middle of the face.
    std::optional<RaycastHit> hit = s.world.Raycast({0, 0.5f, 0.2f}, {1, 0, 0});
    ASSERT_TRUE(hit);
    test::ExpectNear(hit->point, {4.5f, 0.5f, 0.2f}, 1e-3f);
    test::ExpectNear(hit->normal, {-1, 0, 0}, 1e-3f);
    EXPECT_EQ(hit->body, s.wallBody);
    std::optional<RaycastHit> down = s.world.Raycast({20, 3, 0}, {0, -1, 0}, 5.f);
    ASSERT_TRUE(down);
    EXPECT_FALSE(down->body);
    test::ExpectNear(down->normal, {0, 1, 0}, 1e-3f);
}

TEST(PhysicsRaycast, AllHitsComeNearestFirst) {
    CastScene s;
    // The ray runs level at y = 0.5, above the ground, so the ground is not among the three hits
    // although its layer is in the mask.
    std::vector<RaycastHit> hits = s.world.RaycastAll({0, 0.5f, 0}, {1, 0, 0}, kPhysicsInfinity, PhysicsLayers::kAllLayers);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].collider, s.ignored);
    EXPECT_EQ(hits[1].collider, s.wall);
    EXPECT_EQ(hits[2].collider, s.trigger);
    EXPECT_LT(hits[0].distance, hits[1].distance);
    EXPECT_LT(hits[1].distance, hits[2].distance);
    EXPECT_EQ(s.world.RaycastAll({0, 0.5f, 0}, {1, 0, 0}).size(), 2u);  // default mask skips the sphere
}

TEST(PhysicsRaycast, SeesBodiesWhereTheyAreNow) {
    PhysicsWorld world;
    BodyDef d;
    d.useGravity = false;
    d.velocity = {0, 0, 50};
    BodyId fast = test::AddBall(world, {0, 0, 0}, 0.5f, 1.f, d);
    for (int i = 0; i < 5; ++i) world.Step();  // 5 m along +z
    // The ball's centre is now at z = 5, so the ray meets its surface at x = -0.5, 2.5 from the
    // start.
    std::optional<RaycastHit> hit = world.Raycast({-3, 0, 5}, {1, 0, 0}, 10.f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->body, fast);
    EXPECT_NEAR(hit->distance, 2.5f, 1e-3f);
    // A position set directly counts for the next cast, with no step in between.
    world.Body(fast)->SetPosition({0, 0, -20});
    EXPECT_FALSE(world.Raycast({-3, 0, 5}, {1, 0, 0}, 10.f));
    EXPECT_TRUE(world.Raycast({-3, 0, -20}, {1, 0, 0}, 10.f));
}

TEST(PhysicsRaycast, CompoundChildrenKeepTheirLayers) {
    PhysicsWorld world;
    BodyDef d;
    d.useGravity = false;
    BodyId body = world.CreateBody(d);
    ColliderDef near = ColliderDef::Box({1, 1, 1});
    near.position = {2, 0, 0};
    near.layer = PhysicsLayers::kIgnoreRaycast;
    // The copy keeps the size and changes place and layer. The near box spans x 1.5..2.5 and the
    // far one 3.5..4.5, so a distance of 3.5 proves the ray passed the first child.
    ColliderDef far = near;
    far.position = {4, 0, 0};
    far.layer = 0;
    world.CreateCollider(body, near);
    ColliderId farId = world.CreateCollider(body, far);
    std::optional<RaycastHit> hit = world.Raycast({0, 0, 0}, {1, 0, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, farId);
    EXPECT_NEAR(hit->distance, 3.5f, 1e-3f);
}

TEST(PhysicsRaycast, MeshColliderIsHit) {
    PhysicsWorld world;
    ColliderDef ramp = ColliderDef::Mesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 1, 2, 0, 2, 3});
    ramp.position = {0, 2, 0};
    ColliderId mesh = world.CreateCollider({}, ramp);
    // At x = z = 1 the ray comes down exactly on the diagonal shared by the two triangles, which
    // must not let it through.
    std::optional<RaycastHit> hit = world.Raycast({1, 10, 1}, {0, -1, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, mesh);
    EXPECT_NEAR(hit->distance, 8.f, 1e-3f);
    BodyId ball = test::AddBall(world, {1, 3, 1});
    test::StepFor(world, 1.f);
    EXPECT_NEAR(world.Body(ball)->Position().y, 2.5f, 0.05f);  // rests on the mesh
}

TEST(PhysicsRaycast, BadRaysAreRefused) {
    CastScene s;
    // The log is made before the bad casts, whose messages it has to catch.
    test::ErrorLog errors;
    EXPECT_FALSE(s.world.Raycast({0, 0.5f, 0}, {0, 0, 0}));
    EXPECT_TRUE(errors.Contains("direction is zero"));
    EXPECT_FALSE(s.world.Raycast({0, std::nanf(""), 0}, {1, 0, 0}));
    EXPECT_TRUE(errors.Contains("must not be NaN"));
    EXPECT_FALSE(s.world.Raycast({0, 0.5f, 0}, {1, 0, 0}, -1.f));
}

} // namespace
} // namespace kb
