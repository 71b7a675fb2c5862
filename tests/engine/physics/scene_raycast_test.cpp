/*
 * Casts rays through small scenes and checks what a hit names and how layer masks, trigger
 * settings and the moment of the cast change the result. Some casts use the static Physics
 * functions, which look up the PhysicsSystem of the running scene, and others call the fixture's
 * physics directly. Newly added colliders are found at once, but a changed position or layer
 * reaches the casts only with the next step, so those tests run a frame first.
 */
#include "physics_scene.h"

namespace kb {
namespace {

class SceneRaycast : public test::PhysicsScene {
protected:
    // A wall has no Body and is therefore static. It is 0.2 thick along z, so its near face lies
    // 0.1 before the given z.
    SceneObject& Wall(const char* name, float z, int layer) {
        SceneObject& o = Object(name, {0.f, 0.f, z});
        o.SetLayer(layer);
        o.AddBehaviour<BoxCollider>()->SetSize({4.f, 4.f, 0.2f});
        return o;
    }
};

TEST_F(SceneRaycast, AHitNamesTheBodysObjectWhenTheColliderBelongsToABody) {
    SceneObject& enemy = Object("Enemy", {0.f, 0.f, 5.f});
    Body* body = enemy.AddBehaviour<Body>();
    body->SetUseGravity(false);
    // The box sits on a child, while the enemy itself has only the body, so the hit's object and
    // its collider belong to different scene objects.
    SceneObject& arm = Object("Arm", {0.f, 0.f, 5.f}, &enemy);
    auto* armBox = arm.AddBehaviour<BoxCollider>();
    SceneObject& wall = Wall("Wall", 10.f, 0);

    RayHit hit;
    // The direction has length 2 on purpose: the distance must still come out in metres. The box
    // is centred at z = 5 with 1 m edges, so its near face is at 4.5.
    ASSERT_TRUE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 2.f}, kPhysicsInfinity, PhysicsLayers::kDefaultRaycastLayers, hit));
    EXPECT_EQ(hit.object.Get(), &enemy);
    EXPECT_EQ(hit.collider.Get(), armBox);
    EXPECT_EQ(hit.body.Get(), body);
    EXPECT_NEAR(hit.distance, 4.5f, 1e-4f);
    test::ExpectNear(hit.point, {0.f, 0.f, 4.5f}, 1e-4f);
    test::ExpectNear(hit.normal, {0.f, 0.f, -1.f}, 1e-4f);

    // This cast reuses hit, so it also shows that the body left by the previous hit is cleared.
    ASSERT_TRUE(Physics::Raycast({0.f, 0.f, 20.f}, {0.f, 0.f, -1.f}, kPhysicsInfinity, PhysicsLayers::kDefaultRaycastLayers, hit));
    EXPECT_EQ(hit.object.Get(), &wall) << "a static collider's own object";
    EXPECT_FALSE(hit.body);

    std::vector<RayHit> all = Physics::RaycastAll({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f});
    // Hits are expected in order of distance, the enemy at 4.5 before the wall at 9.9.
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].object.Get(), &enemy);
    EXPECT_EQ(all[1].object.Get(), &wall);
    EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 4.f)) << "short of the arm";
}

TEST_F(SceneRaycast, MasksAreBuiltFromLayerNames) {
    physics.SetLayerName(8, "Player");
    physics.SetLayerName(9, "Wall");
    Wall("Glass", 2.f, 8);
    Wall("Ghost", 3.f, PhysicsLayers::kIgnoreRaycast);
    SceneObject& brick = Wall("Brick", 4.f, 9);
    EXPECT_EQ(Physics::NameToLayer("Wall"), 9);
    // Each name sets the bit of its layer number, so layers 8 and 9 give 256 + 512 = 768.
    EXPECT_EQ(Physics::LayerMask({"Player", "Wall"}), (1u << 8) | (1u << 9));

    struct Case {
        const char* name;
        uint32_t mask;
        const char* expected;  // null: no hit
    };
    // The three walls stand one behind the other, so the name of the nearest hit shows what a mask
    // lets through. "Wall only" has to pass through Glass and Ghost to reach Brick, and no wall is
    // on the Default layer.
    const Case cases[] = {
        {"default layers", PhysicsLayers::kDefaultRaycastLayers, "Glass"},
        {"Wall only", Physics::LayerMask({"Wall"}), "Brick"},
        {"Ignore Raycast named", Physics::LayerMask({"Ignore Raycast"}), "Ghost"},
        {"Default only", Physics::LayerMask({"Default"}), nullptr},
    };
    for (const Case& c : cases) {
        RayHit hit;
        const bool found = Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, c.mask, hit);
        if (!c.expected) {
            EXPECT_FALSE(found) << c.name;
            continue;
        }
        ASSERT_TRUE(found) << c.name;
        EXPECT_EQ(hit.object->Name(), c.expected) << c.name;
    }
    // The log is checked while it should still be empty, so that the single error counted below
    // can only come from the unknown name.
    EXPECT_TRUE(Errors().lines.empty());
    EXPECT_EQ(Physics::LayerMask({"Nowhere"}), 0u);
    EXPECT_EQ(Errors().lines.size(), 1u) << "an unknown name is an error";

    // A layer changed at run time reaches the world at the next step.
    brick.SetLayer(8);
    Frames(1);
    RayHit hit;
    // Brick was the only wall on layer 9, so nothing is left for this mask to find.
    EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 100.f, Physics::LayerMask({"Wall"}), hit));
}

TEST_F(SceneRaycast, TriggersAreHitUnlessTheSettingsSayOtherwise) {
    SceneObject& zone = Object("Zone", {0.f, 0.f, 2.f});
    auto* box = zone.AddBehaviour<BoxCollider>();
    box->SetTrigger(true);
    Wall("Wall", 5.f, 0);
    EXPECT_EQ(physics.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f})->object.Get(), &zone);
    // The setting applies to the next cast without a step, and the ray then passes the zone at z =
    // 2 and reaches the wall behind it.
    physics.SetQueriesHitTriggers(false);
    EXPECT_EQ(physics.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f})->object->Name(), "Wall");
    EXPECT_EQ(physics.RaycastAll({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}).size(), 1u);
}

TEST_F(SceneRaycast, AStaticColliderFollowsItsObject) {
    SceneObject& door = Wall("Door", 3.f, 0);
    door.GetTransform().SetPosition({10.f, 0.f, 3.f});
    EXPECT_TRUE(physics.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f})) << "casts see the world as of the last step";
    Frames(1);
    // The door is 4 m wide, so at x = 10 it spans 8 to 12 and leaves the ray at x = 0 free.
    EXPECT_FALSE(physics.Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}));
    EXPECT_TRUE(physics.Raycast({10.f, 0.f, 0.f}, {0.f, 0.f, 1.f}));
}

TEST_F(SceneRaycast, StaticAccessWithoutAPhysicsSceneFindsNothing) {
    Scene bare;  // the scene being run now, without physics
    RayHit hit;
    EXPECT_FALSE(Physics::Raycast({0.f, 0.f, 0.f}, {0.f, 0.f, 1.f}, 10.f, PhysicsLayers::kAllLayers, hit));
    EXPECT_EQ(Physics::LayerMask({"Default"}), 0u);
    // Each of the two static calls logs one error and returns an empty result.
    EXPECT_EQ(Errors().lines.size(), 2u);
    EXPECT_TRUE(Errors().Contains("no running scene has a PhysicsSystem"));
}

TEST_F(SceneRaycast, SettingsFromTheProjectReachTheWorld) {
    physics.SetLayerName(8, "Player");
    physics.SetLayerName(9, "Bullet");
    physics.SetLayersCollide(8, 9, false);
    physics.SetGravity({0.f, -2.f, 0.f});
    physics.SetSolverIterations(6);
    // These values are read back before any step, so the setters must pass them on to the world
    // directly.
    EXPECT_FALSE(physics.World().Layers().Collides(8, 9));
    EXPECT_EQ(physics.World().Gravity(), Vec3(0.f, -2.f, 0.f));
    EXPECT_EQ(physics.World().SolverIterations(), 6);

    Floor().SetLayer(8);
    Body& bullet = Crate("Bullet", {0.f, 1.f, 0.f});
    bullet.Owner().SetLayer(9);
    Seconds(1.f);
    EXPECT_LT(bullet.Position().y, 0.f) << "passes through the floor's layer";
    // At 2 m/s² one second gives a speed of 2 m/s and a fall of about 1 m, from y = 1 to about 0.
    // A crate stopped by the floor would have rested near 0.5 with no speed.
    EXPECT_NEAR(bullet.Velocity().y, -2.f, 0.05f);
}

} // namespace
} // namespace kb
