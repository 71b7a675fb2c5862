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
#include "game_test_context.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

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

} // namespace
} // namespace kb
