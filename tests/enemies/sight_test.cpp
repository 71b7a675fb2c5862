// The line-of-sight rig of the shipped character and enemy templates, in a
// small level built in code with real physics: the character's sight box
// (a trigger tagged "Enemy" on the Player layer that follows its hips) is
// what an enemy's detection ray meets, walls hide it, and neither the
// character's own ground test nor the bullets are fooled by it.
#include "enemies/enemy_active_ragdoll_movement.h"
#include "enemies/enemy_health.h"
#include "enemies/raycast_target.h"
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/math/math_util.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics.h"
#include "game_test_context.h"
#include "player/characters_gravity.h"
#include "player/player_movement.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

namespace kb {
namespace {

constexpr float kGravity = 9.81f;

struct StageSetup {
    std::optional<float> enemyX = 6.f; ///< none: no enemy
    std::optional<float> wallX;        ///< a wall tagged "Wall" across the x axis there
    float feetY = 0.05f;               ///< the character's feet; the floor's top is at 0
};

// A level in miniature: the line-of-sight caster, a floor, the shipped
// character at the origin and one shipped enemy along x, facing +z.
class SightStage {
public:
    explicit SightStage(const StageSetup& s) {
        Scene& scene = ctx.GetScene();
        scene.CreateObject("Sight").AddBehaviour<RaycastTarget>();
        AddBox("Floor", {0.f, -0.5f, 0.f}, {80.f, 1.f, 80.f});
        if (s.wallX) AddBox("Wall", {*s.wallX, 2.f, 0.f}, {0.5f, 4.f, 4.f});
        player = &Spawn("player", {0.f, s.feetY, 0.f});
        if (s.enemyX) enemy = &Spawn("enemy", {*s.enemyX, 0.f, 0.f});
    }
    SceneObject& Spawn(const char* name, Vec3 at) {
        const Template* t = content.Find(name);
        if (!t) throw std::runtime_error(std::string("no template ") + name);
        return ctx.GetScene().Instantiate(*t, at, Identity());
    }
    EnemyActiveRagdollMovement& Chase() const { return *enemy->GetBehaviour<EnemyActiveRagdollMovement>(); }
    Transform& Hips() const { return *player->GetBehaviour<PlayerMovement>()->Hips(); }

    test::GameTestContext ctx;
    test::ShippedContent content{ctx.GetApp()};
    SceneObject* player = nullptr;
    SceneObject* enemy = nullptr;

private:
    void AddBox(const char* name, Vec3 at, Vec3 size) {
        SceneObject& o = ctx.GetScene().CreateObject(name);
        o.SetTag("Wall");
        o.SetLayer(Physics::NameToLayer("Level"));
        o.GetTransform().SetPosition(at);
        o.AddBehaviour<BoxCollider>()->SetSize(size);
    }
};

TEST(Sight, AnEnemyNoticesTheCharacterOnlyWithinItsRadiusAndWithAClearView) {
    struct Case {
        const char* what;
        float enemyX;
        std::optional<float> wallX;
        bool detected;
    };
    const Case cases[] = {
        {"in the open, near", 6.f, {}, true},
        {"in the open, on the other side", -10.f, {}, true},
        {"beyond the radius", 22.f, {}, false},
        {"behind a wall", 6.f, 3.f, false},
        {"a wall behind the enemy", 6.f, 9.f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SightStage w({c.enemyX, c.wallX, 0.05f});
        w.ctx.Frames(10);
        EXPECT_EQ(w.Chase().isPlayerDetected, c.detected);
        EXPECT_EQ(w.Chase().anim->GetBool("Run"), c.detected);
    }
}

TEST(Sight, TheSightBoxFollowsTheHipsAndIsWhatTheRayMeets) {
    SightStage w({});
    Transform* box = w.player->GetTransform().Find("SightTarget");
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Owner().CompareTag("Enemy"));
    EXPECT_EQ(box->Owner().Layer(), Physics::NameToLayer("Player"));
    EXPECT_TRUE(box->Owner().GetBehaviour<BoxCollider>()->IsTrigger());
    w.ctx.Frames(3);
    // Thrown up as by a shot: the box goes with the hips, and the enemy's
    // ray still meets it first.
    for (Body* b : w.player->GetBehavioursInChildren<Body>(true)) b->SetVelocity({0.f, 8.f, 0.f});
    w.ctx.Frames(15);
    EXPECT_GT(w.Hips().Position().y, 2.f);
    EXPECT_LT(Distance(box->Position(), w.Hips().Position() + Vec3(0.f, 0.3f, 0.f)), 0.2f);
    const RaycastTarget* sight = RaycastTarget::Instance();
    ASSERT_NE(sight, nullptr);
    EXPECT_TRUE(sight->CastTagTarget(w.Chase().hips->GetTransform(), w.Hips(), "Enemy"));
}

TEST(Sight, TheCharactersGroundTestSeesTheFloorAndNotItsOwnSightBox) {
    struct Case {
        const char* what;
        float feetY;
        bool grounded;
    };
    const Case cases[] = {
        {"standing on the floor", 0.05f, true},
        {"high above the floor", 30.f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StageSetup setup;
        setup.enemyX.reset();
        setup.feetY = c.feetY;
        SightStage w(setup);
        auto* gravity = w.player->GetBehaviour<CharactersGravity>();
        ASSERT_NE(gravity, nullptr);
        w.ctx.Frames(15); // several ground tests, 0.1 s apart
        EXPECT_EQ(gravity->isGrounded, c.grounded);
    }
}

TEST(Sight, ABulletFliesThroughTheSightBoxAndPopsOnTheEnemy) {
    SightStage w({4.f, {}});
    w.ctx.Frames(2);
    EnemyHealth* health = w.enemy->GetBehaviour<EnemyHealth>();
    const int startHealth = health->health;
    // From behind the character, level with the enemy's hips, through the
    // whole sight box and the character.
    const Vec3 target = w.Chase().hips->GetTransform().Position();
    const Vec3 from{-2.f, target.y, 0.f};
    SceneObject& bullet = w.Spawn("bullet_round", from);
    Animator* anim = bullet.GetBehaviour<Animator>();
    Body* body = bullet.GetBehaviour<Body>();
    w.ctx.Frames(2); // the fly clip makes the body dynamic
    ASSERT_FALSE(body->IsKinematic());
    const float speed = 30.f;
    const float flight = (target.x - from.x) / speed;
    body->SetVelocity({speed, 0.5f * kGravity * flight, 0.f});
    std::optional<float> popAt;
    for (int i = 0; i < 60 && !popAt; ++i) {
        w.ctx.Frames(1);
        if (anim->CurrentStateName() == "Pop") popAt = bullet.GetTransform().Position().x;
    }
    ASSERT_TRUE(popAt.has_value()) << "the bullet never popped";
    EXPECT_GT(*popAt, 2.f); // well past the sight box, which ends 1.3 from the hips
    EXPECT_LT(health->health, startHealth);
}

} // namespace
} // namespace kb
