// The shipped level templates, each copied into a headless game with real
// physics: every drawn piece in the play plane is solid level geometry, the
// far scenery stays out of it, walls and a roof enclose the route, nothing
// lies open below it but lethal floor, and the character, the enemies and
// the finish stand on ground.
#include "enemies/enemy_health.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game_test_context.h"
#include "player/on_collision_damage.h"
#include "player/player_movement.h"
#include "flow/fall_limit.h"
#include "props/finish.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace kb {
namespace {

constexpr float kPlaneHalfDepth = 3.f; ///< the route's pieces are 6 m deep, centred on the play plane

class LevelTemplateTest : public ::testing::TestWithParam<const char*> {
protected:
    LevelTemplateTest() {
        const Template* level = content.Find(GetParam());
        if (level) root = &ctx.GetScene().Instantiate(*level);
        ctx.Frames(1); // wakes the copy and puts its colliders into the world
    }
    static std::vector<SceneObject*> Pieces(SceneObject* at) {
        std::vector<SceneObject*> out{at};
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t c = 0; c < out[i]->GetTransform().ChildCount(); ++c)
                out.push_back(&out[i]->GetTransform().Child(c).Owner());
        return out;
    }
    static SceneObject* FirstHit(Vec3 from, Vec3 direction, float reach, RayHit* out = nullptr) {
        RayHit hit;
        if (!Physics::Raycast(from, direction, reach, PhysicsLayers::kDefaultRaycastLayers, hit)) return nullptr;
        if (out) *out = hit;
        return hit.object.Get();
    }
    static bool OwnedBy(const SceneObject* o) {
        return o->GetBehaviourInParent<Finish>() || o->GetBehaviourInParent<PlayerMovement>() || o->GetBehaviourInParent<EnemyHealth>();
    }

    test::GameTestContext ctx;
    test::ShippedContent content{ctx.GetApp()};
    SceneObject* root = nullptr;
};

TEST_P(LevelTemplateTest, EveryPieceDrawnInThePlayPlaneIsSolidAndTheSceneryStaysOutOfIt) {
    ASSERT_NE(root, nullptr);
    const int levelLayer = content.Settings().LayerIndex("Level");
    int solid = 0;
    for (SceneObject* o : Pieces(root)) {
        if (!o->GetBehaviour<MeshRenderer>() || OwnedBy(o)) continue;
        const Vec3 p = o->GetTransform().Position(), s = o->GetTransform().LossyScale();
        if (p.z - s.z / 2.f > kPlaneHalfDepth) {
            EXPECT_EQ(o->GetBehaviour<BoxCollider>(), nullptr) << o->Name();
            continue;
        }
        if (o->Name() == "SpawnPad") continue; // a decal on the start platform
        ++solid;
        EXPECT_TRUE(o->CompareTag("Wall")) << o->Name();
        EXPECT_EQ(o->Layer(), levelLayer) << o->Name();
        const BoxCollider* box = o->GetBehaviour<BoxCollider>();
        ASSERT_NE(box, nullptr) << o->Name() << " is drawn but does not collide";
        EXPECT_FALSE(box->IsTrigger()) << o->Name();
    }
    EXPECT_GE(solid, 6);   // the skyline far behind is the sky's backdrop now, not pieces
    for (const std::string& e : ctx.EventsOf("log")) EXPECT_EQ(e.find(R"("level":"error")"), std::string::npos) << e;
}

// From the character's start, walls stop a flight to either side and a roof
// one straight up; along the whole level, the first thing below the roof is
// ground above the lowest safe height or a lethal floor.
TEST_P(LevelTemplateTest, WallsAndARoofEncloseTheRouteAndNothingBelowItIsOpenButLethalFloor) {
    ASSERT_NE(root, nullptr);
    const FallLimit* limit = root->GetBehaviour<FallLimit>();
    ASSERT_NE(limit, nullptr);
    const PlayerMovement* player = root->GetBehaviourInChildren<PlayerMovement>();
    ASSERT_NE(player, nullptr);
    const Vec3 hips = player->hips->GetTransform().Position();
    RayHit left, right, up;
    ASSERT_NE(FirstHit(hips, Vec3(-1.f, 0.f, 0.f), 200.f, &left), nullptr) << "open to the left";
    ASSERT_NE(FirstHit(hips, Vec3(1.f, 0.f, 0.f), 200.f, &right), nullptr) << "open to the right";
    ASSERT_NE(FirstHit(hips, Vec3(0.f, 1.f, 0.f), 200.f, &up), nullptr) << "open above";
    const float x0 = hips.x - left.distance, x1 = hips.x + right.distance;
    for (float x = x0 + 0.25f; x < x1; x += 0.5f) {
        // Just under the roof that covers this x.
        RayHit roof;
        SceneObject* top = FirstHit(Vec3(x, hips.y, 0.f), Vec3(0.f, 1.f, 0.f), 200.f, &roof);
        ASSERT_NE(top, nullptr) << "no roof over x " << x;
        RayHit ground;
        SceneObject* below = FirstHit(Vec3(x, hips.y + roof.distance - 0.1f, 0.f), Vec3(0.f, -1.f, 0.f), 200.f, &ground);
        ASSERT_NE(below, nullptr) << "nothing below x " << x;
        if (below->GetBehaviour<OnCollisionDamage>()) continue;
        EXPECT_GT(ground.point.y, limit->lowestSafeHeight) << "safe ground below the level at x " << x;
    }
}

TEST_P(LevelTemplateTest, TheCharacterTheEnemiesAndTheFinishStandOnGround) {
    ASSERT_NE(root, nullptr);
    auto groundBelow = [&](Vec3 at) {
        RayHit hit;
        SceneObject* o = FirstHit(at + Vec3(0.f, 0.5f, 0.f), Vec3(0.f, -1.f, 0.f), 1.f, &hit);
        return o && !o->GetBehaviour<OnCollisionDamage>();
    };
    const PlayerMovement* player = root->GetBehaviourInChildren<PlayerMovement>();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(groundBelow(player->Owner().GetTransform().Position()));
    for (const EnemyHealth* enemy : root->GetBehavioursInChildren<EnemyHealth>())
        EXPECT_TRUE(groundBelow(enemy->Owner().GetTransform().Position())) << enemy->Owner().Name();
    const std::vector<Finish*> finishes = root->GetBehavioursInChildren<Finish>();
    ASSERT_EQ(finishes.size(), 1u);
    EXPECT_TRUE(groundBelow(finishes[0]->Owner().GetTransform().Position()));
    EXPECT_TRUE(finishes[0]->Owner().GetBehaviour<BoxCollider>()->IsTrigger());
}

INSTANTIATE_TEST_SUITE_P(Shipped, LevelTemplateTest,
                         ::testing::Values("level_tutorial_0", "level_tutorial_1", "level_03", "level_04", "level_05", "level_06",
                                           "level_07", "level_08", "level_09", "level_10", "level_11", "level_12", "level_13", "level_14",
                                           "level_15", "level_16", "level_17", "level_18",
                                           "level_19", "level_20"));

} // namespace
} // namespace kb
