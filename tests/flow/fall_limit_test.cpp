// The floor of the world: a character, an enemy, a bullet and a kinematic
// block all start over nothing, with a fall limit 3 m down.
#include "camera/camera_follow.h"
#include "enemies/enemy_health.h"
#include "enemies/raycast_target.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "game_test_context.h"
#include "player/player_health.h"
#include "player/player_movement.h"
#include "flow/fall_limit.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <memory>

namespace kb {
namespace {

// Drops shipped characters, a bullet and a hand-made block into a scene with nothing to land on,
// and checks what the fall limit does to each kind of body. The fixture sets up the level, camera,
// raycast target and limit; a test then spawns what it needs, advances the headless game and reads
// the result back. Expected heights for the character and the enemy are computed from the limit's
// own lowestSafeHeight.
class FallLimitTest : public ::testing::Test {
protected:
    FallLimitTest() {
        Scene& s = ctx.GetScene();
        level = std::make_unique<Template>("Level");
        ctx.AddGame(*level);
        s.CreateObject("Camera").AddBehaviour<CameraFollow>();
        s.CreateObject("Sight").AddBehaviour<RaycastTarget>();
        limit = s.CreateObject("Limit").AddBehaviour<FallLimit>();
        limit->lowestSafeHeight = -3.f;
    }
    // The name has to be one the shipped content holds, as the result of Find is dereferenced
    // directly.
    SceneObject& Spawn(const char* name, Vec3 at) { return ctx.GetScene().Instantiate(*content.Find(name), at, Identity()); }

    test::GameTestContext ctx;
    // Has to be declared after ctx: its initializer calls ctx.GetApp(), and members are built in
    // declaration order.
    test::ShippedContent content{ctx.GetApp()};
    std::unique_ptr<Template> level;
    FallLimit* limit = nullptr;
};

TEST_F(FallLimitTest, TheCharacterDiesBelowItAndItsBodyIsHeldAFewMetresFurtherDown) {
    SceneObject& character = Spawn("player", {0.f, 0.f, 0.f});
    PlayerHealth* health = character.GetBehaviour<PlayerHealth>();
    Transform* hips = character.GetBehaviour<PlayerMovement>()->Hips();
    bool aliveAtTheLimit = false;
    for (int f = 0; f < 600; ++f) {
        ctx.Frames(1);
        // With the limit at -3, one live frame above -3.5 sets the flag, which rules out a
        // character dead from the start. Below -4 it must be dead on every frame; the half metre
        // between is left unchecked.
        if (hips->Position().y > limit->lowestSafeHeight - 0.5f && !health->IsDead()) aliveAtTheLimit = true;
        if (hips->Position().y < limit->lowestSafeHeight - 1.f) {
            EXPECT_TRUE(health->IsDead()) << "frame " << f;
        }
    }
    EXPECT_TRUE(aliveAtTheLimit);
    EXPECT_TRUE(health->IsDead());
    const float held = hips->Position().y;
    EXPECT_GT(held, limit->lowestSafeHeight - FallLimit::kHoldDepth - 3.f) << "the body stops soon after the hold depth";
    ctx.Seconds(1.f);
    EXPECT_FLOAT_EQ(hips->Position().y, held);
}

TEST_F(FallLimitTest, AnEnemyDiesBelowItAndIsRemovedFurtherDown) {
    SceneObject& enemy = Spawn("enemy", {10.f, 0.f, 0.f});
    EnemyHealth* health = enemy.GetBehaviour<EnemyHealth>();
    const int hitPoints = health->health;
    Ref<SceneObject> hips = health->hips;
    // Stops on the first dead frame, so the height check below reads where the enemy died.
    for (int f = 0; f < 300 && !health->IsDead(); ++f) ctx.Frames(1);
    ASSERT_TRUE(health->IsDead());
    EXPECT_EQ(health->health, hitPoints) << "killed by the fall, not by hits";
    EXPECT_LT(hips->GetTransform().Position().y, limit->lowestSafeHeight + 1.f);
    // A Ref reads as null once its object is gone, whereas the plain reference would dangle after
    // the removal.
    Ref<SceneObject> root = &enemy;
    ctx.Seconds(3.f);
    EXPECT_EQ(root.Get(), nullptr) << "removed";
}

TEST_F(FallLimitTest, ALooseBodyIsRemovedAndAKinematicOneStays) {
    Ref<SceneObject> bullet = &Spawn("bullet_round", {-10.f, 0.f, 0.f});
    SceneObject& block = ctx.GetScene().CreateObject("Platform");
    // Starts 7 m below the limit, so height alone would already condemn it; being kinematic is
    // what spares it.
    block.GetTransform().SetPosition({20.f, -10.f, 0.f});
    block.AddBehaviour<Body>()->SetKinematic(true);
    block.AddBehaviour<BoxCollider>();
    ctx.Seconds(0.5f);
    ASSERT_NE(bullet.Get(), nullptr) << "still above the limit";
    ctx.Seconds(1.f);
    EXPECT_EQ(bullet.Get(), nullptr);
    EXPECT_FALSE(block.IsDestroyPending());
    EXPECT_EQ(block.GetTransform().Position().y, -10.f);
}

} // namespace
} // namespace kb
