// A volley of the shipped bullets, fired from in front of the play plane as
// the guns fire them, at a shipped enemy standing in the plane: the hits
// knock it about and hurt it, but it tumbles inside the level's depth.
#include "enemies/enemy_health.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "enemies/raycast_target.h"
#include "flow/game_manager.h"
#include "game_test_context.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kb {
namespace {

TEST(BulletPush, AHitEnemyStaysWithinTheLevelsDepth) {
    test::GameTestContext ctx;
    test::ShippedContent content{ctx.GetApp()};
    Scene& scene = ctx.GetScene();
    scene.CreateObject("Sight").AddBehaviour<RaycastTarget>();
    SceneObject& floor = scene.CreateObject("Floor");
    floor.SetTag("Wall");
    floor.SetLayer(Physics::NameToLayer("Level"));
    floor.GetTransform().SetPosition({0.f, -0.5f, 0.f});
    floor.AddBehaviour<BoxCollider>()->SetSize({40.f, 1.f, 6.f}); // a level 6 m deep
    const Template* enemyTemplate = content.Find("enemy");
    const Template* bulletTemplate = content.Find("bullet_round");
    ASSERT_TRUE(enemyTemplate && bulletTemplate);
    SceneObject& enemy = scene.Instantiate(*enemyTemplate, {2.f, 0.f, 0.f}, Identity());
    EnemyHealth* health = enemy.GetBehaviour<EnemyHealth>();
    health->health = 100; // it takes the whole volley alive, pushed by every hit
    ctx.Seconds(0.5f);

    float deepest = 0.f;
    for (int shot = 0; shot < 10; ++shot) {
        // Two bullets a shot, from the muzzles 0.2 m in front of the plane, at
        // the hips' height and a little above, a full stick to the right.
        for (float dy : {0.f, 0.4f}) {
            SceneObject& bullet = scene.Instantiate(*bulletTemplate, {0.f, 1.f + dy, -0.2f}, Identity());
            bullet.GetBehaviour<Body>()->AddForce(Vec3(34.f, 0.f, 0.f) * 5.f, ForceMode::Force);
        }
        for (int f = 0; f < 18; ++f) {
            ctx.Frames(1);
            deepest = std::max(deepest, std::abs(health->hips->GetTransform().Position().z));
        }
    }
    ctx.Seconds(2.f);
    deepest = std::max(deepest, std::abs(health->hips->GetTransform().Position().z));
    EXPECT_LT(health->health, 95) << "the volley hit the enemy";
    EXPECT_LT(deepest, 1.f) << "the hips left the play plane";
    EXPECT_GT(health->hips->GetTransform().Position().y, -0.5f) << "still on the floor";
}

// The shop's upgrade steps push harder (and a hit pulses once): a shipped bullet striking a lone
// enemy part sends it off faster with every step bought (+10% of the
// bullet's push a step, the shipped GameManager's _pushPerUpgrade).
TEST(BulletPush, EachUpgradeStepPushesAStruckEnemyHarder) {
    auto speedAfterHit = [](int steps) {
        test::GameTestContext ctx;
        test::ShippedContent content{ctx.GetApp()};
        Template level("Level");
        GameManager& game = ctx.AddGame(level);
        game._pushPerUpgrade = 0.1f;
        game.SetUpgradeElement(steps);
        Scene& scene = ctx.GetScene();
        SceneObject& part = scene.CreateObject("Part");
        part.SetTag("Enemy");
        part.GetTransform().SetPosition({2.f, 1.f, 0.f});
        part.AddBehaviour<BoxCollider>()->SetSize({0.4f, 0.4f, 0.4f});
        Body* body = part.AddBehaviour<Body>();
        body->SetUseGravity(false);
        ctx.Frames(2);
        const Template* bulletTemplate = content.Find("bullet_round");
        EXPECT_TRUE(bulletTemplate);
        SceneObject& bullet = scene.Instantiate(*bulletTemplate, {0.f, 1.f, 0.f}, Identity());
        // Slow enough not to pass the part's centre within a step, where the push would turn round.
        bullet.GetBehaviour<Body>()->AddForce(Vec3(30.f, 0.f, 0.f), ForceMode::Force);
        ctx.Seconds(0.5f);
        EXPECT_EQ(ctx.EventsOf("haptic"), (std::vector<std::string>{R"({"kind":"light"})"})) << "one pulse for the hit";
        return body->Velocity().x;
    };
    const float none = speedAfterHit(0), five = speedAfterHit(5), ten = speedAfterHit(10);
    ASSERT_GT(none, 0.5f) << "the bullet struck the part";
    EXPECT_GT(five, none * 1.3f);
    EXPECT_GT(ten, five * 1.2f);
    std::printf("struck part's speed: %.2f m/s with no step, %.2f with 5, %.2f with 10\n", none, five, ten);
}

} // namespace
} // namespace kb
