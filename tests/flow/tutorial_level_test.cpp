// The first tutorial level as shipped: the real content's template, copied
// into a headless game with real physics.
#include "app/game_types.h"
#include "enemies/enemy_active_ragdoll_movement.h"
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
#include "player/player_movement.h"
#include "props/finish.h"
#include "props/flickering_material.h"
#include "props/move_objects_ab.h"
#include "props/on_collision_damage.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace kb {
namespace {

class TutorialLevelTest : public ::testing::Test {
protected:
    TutorialLevelTest() {
        const Template* level = content.Find("level_tutorial_0");
        if (level) root = &ctx.GetScene().Instantiate(*level);
        ctx.Frames(1); // wakes the copy and puts its colliders into the world
    }
    SceneObject* Named(const std::string& name) const {
        for (SceneObject* o : Pieces(root))
            if (o->Name() == name) return o;
        return nullptr;
    }
    static std::vector<SceneObject*> Pieces(SceneObject* at) {
        std::vector<SceneObject*> out{at};
        for (size_t i = 0; i < out.size(); ++i)
            for (size_t c = 0; c < out[i]->GetTransform().ChildCount(); ++c)
                out.push_back(&out[i]->GetTransform().Child(c).Owner());
        return out;
    }
    /// The distance to the first thing the default ray casts hit straight
    /// below `from`, or a negative value for nothing within `reach`.
    static float GroundBelow(Vec3 from, float reach) {
        RayHit hit;
        return Physics::Raycast(from, Vec3(0.f, -1.f, 0.f), reach, PhysicsLayers::kDefaultRaycastLayers, hit) ? hit.distance : -1.f;
    }
    static SceneObject* FirstHit(Vec3 from, Vec3 direction, float reach) {
        RayHit hit;
        return Physics::Raycast(from, direction, reach, PhysicsLayers::kDefaultRaycastLayers, hit) ? hit.object.Get() : nullptr;
    }

    test::GameTestContext ctx;
    test::ShippedContent content{ctx.GetApp()};
    SceneObject* root = nullptr;
};

// The start's lanterns drop home and light up on arrival: the two that pop
// reach their full size, the flashed one is back to its dark glass, the
// last keeps spinning; every one arrived with an effect to start.
TEST_F(TutorialLevelTest, TheLanternsDropHomeAndLightUpOnArrival) {
    ctx.Seconds(4.f);
    for (const char* name : {"Lantern1", "Lantern2", "Lantern3"}) {
        SceneObject* lantern = Named(name);
        ASSERT_NE(lantern, nullptr) << name;
        SceneObject* home = Named(std::string("LanternHome") + name[7]);
        ASSERT_NE(home, nullptr) << name;
        EXPECT_LT(glm::distance(lantern->GetTransform().Position(), home->GetTransform().Position()), MoveObjectsAB::kArrivalDistance)
            << name;
    }
    EXPECT_FLOAT_EQ(Named("Lantern1")->GetTransform().LocalScale().x, 0.8f);
    EXPECT_FLOAT_EQ(Named("Lantern3")->GetTransform().LocalScale().x, 0.65f);
    const FlickeringMaterial* flash = Named("Lantern2")->GetBehaviour<FlickeringMaterial>();
    ASSERT_NE(flash, nullptr);
    EXPECT_FALSE(flash->isFlickering) << "the flash is over";
    const Quat before = Named("Lantern3")->GetTransform().LocalRotation();
    ctx.Frames(10);
    EXPECT_LT(std::abs(glm::dot(Named("Lantern3")->GetTransform().LocalRotation(), before)), 0.999f) << "spins";
    for (const std::string& e : ctx.EventsOf("log")) EXPECT_EQ(e.find("has no effect"), std::string::npos) << e;
}

TEST_F(TutorialLevelTest, EveryMeshIsAWallPieceOfSolidLevelGeometry) {
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->Name(), "Tutorial0");
    const int levelLayer = content.Settings().LayerIndex("Level");
    int walls = 0;
    for (SceneObject* o : Pieces(root)) {
        if (!o->CompareTag("Wall")) continue;
        ++walls;
        EXPECT_NE(o->GetBehaviour<MeshRenderer>(), nullptr) << o->Name();
        const BoxCollider* box = o->GetBehaviour<BoxCollider>();
        ASSERT_NE(box, nullptr) << o->Name();
        EXPECT_FALSE(box->IsTrigger()) << o->Name();
        EXPECT_EQ(o->Layer(), levelLayer) << o->Name();
    }
    EXPECT_GE(walls, 6);
    // Every mesh in the level outside the finish gate and the characters is
    // such a piece, or decoration without a collider well behind the play
    // plane, where nothing flies.
    for (SceneObject* o : Pieces(root)) {
        const bool decoration = !o->GetBehaviour<BoxCollider>() && o->GetTransform().Position().z >= 3.5f;
        if (o->GetBehaviour<MeshRenderer>() && !decoration && !o->GetBehaviourInParent<Finish>() &&
            !o->GetBehaviourInParent<PlayerMovement>() && !o->GetBehaviourInParent<EnemyHealth>()) {
            EXPECT_TRUE(o->CompareTag("Wall")) << o->Name();
        }
    }
    // Every material the level names is shipped.
    for (const std::string& e : ctx.EventsOf("log")) EXPECT_EQ(e.find(R"("level":"error")"), std::string::npos) << e;
}

TEST_F(TutorialLevelTest, TheFinishStandsOnTheLandingAndCelebratesThePlayersEntry) {
    ASSERT_NE(root, nullptr);
    const std::vector<Finish*> finishes = root->GetBehavioursInChildren<Finish>();
    ASSERT_EQ(finishes.size(), 1u);
    Finish* finish = finishes[0];
    SceneObject& gate = finish->Owner();
    const BoxCollider* trigger = gate.GetBehaviour<BoxCollider>();
    ASSERT_NE(trigger, nullptr);
    EXPECT_TRUE(trigger->IsTrigger());
    // The trigger is out of the ray casts: straight down through it is the landing.
    const Vec3 base = gate.GetTransform().Position();
    EXPECT_EQ(FirstHit(base + Vec3(0.f, 3.f, 0.f), Vec3(0.f, -1.f, 0.f), 4.f), Named("LandingPlatform"));
    EXPECT_NEAR(GroundBelow(base + Vec3(0.f, 3.f, 0.f), 4.f), 3.f, 1e-3f);

    // The effect the finish plays is the first live one below it.
    ParticleSystem* played = nullptr;
    for (ParticleSystem* p : gate.GetBehavioursInChildren<ParticleSystem>())
        if (p->IsActiveAndEnabled()) {
            played = p;
            break;
        }
    ASSERT_NE(played, nullptr);
    EXPECT_EQ(played->Owner().Name(), "Confetti");
    EXPECT_FALSE(played->IsPlaying());

    SceneObject& ball = ctx.GetScene().CreateObject("PlayerPart");
    ball.SetTag("Player");
    ball.GetTransform().SetPosition(base + Vec3(0.f, 1.f, 0.f));
    ball.AddBehaviour<Body>();
    ball.AddBehaviour<SphereCollider>()->SetRadius(0.3f);
    ctx.Frames(3);
    EXPECT_TRUE(finish->isTriggered);
    EXPECT_TRUE(played->IsPlaying());
}

TEST_F(TutorialLevelTest, CharacterAndEnemySpotsStandOnGroundAndThePitsAreLethal) {
    ASSERT_NE(root, nullptr);
    // The character's own ground probe: a metre behind the hips, 1.5 m down.
    const PlayerMovement* player = root->GetBehaviourInChildren<PlayerMovement>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->hips);
    EXPECT_GE(GroundBelow(player->hips->GetTransform().Position() + Vec3(0.f, 0.f, 1.f), 1.5f), 0.f);

    for (const char* name : {"EnemySpot1", "EnemySpot2", "EnemySpot3"}) {
        SceneObject* spot = Named(name);
        ASSERT_NE(spot, nullptr) << name;
        EXPECT_NEAR(GroundBelow(spot->GetTransform().Position() + Vec3(0.f, 0.5f, 0.f), 1.f), 0.5f, 1e-3f) << name;
    }
    // From the left, the third spot is hidden behind the cover wall.
    const Vec3 spot3 = Named("EnemySpot3")->GetTransform().Position() + Vec3(0.f, 1.f, 0.f);
    EXPECT_EQ(FirstHit(spot3 - Vec3(4.f, 0.f, 0.f), Vec3(1.f, 0.f, 0.f), 4.f), Named("CoverWall"));
    // Its sight line, cast from a metre above its hips (a metre above the
    // spot), meets the wall first wherever the character is left of the wall
    // and below its top: on the ledge, over the pit before it, close to it.
    const Vec3 hips3 = Named("EnemySpot3")->GetTransform().Position() + Vec3(0.f, 1.f, 0.f);
    for (Vec3 at : {Vec3(5.8f, 1.9f, 0.f), Vec3(8.5f, 5.f, 0.f), Vec3(10.5f, 5.5f, 0.f)})
        EXPECT_EQ(FirstHit(hips3 + Vec3(0.f, 1.f, 0.f), at - hips3, 20.f), Named("CoverWall")) << at.x << " " << at.y;

    // Between the platforms, the first thing below is the lethal floor.
    for (float x : {2.25f, 8.25f, 15.75f}) {
        SceneObject* below = FirstHit(Vec3(x, 2.f, 0.f), Vec3(0.f, -1.f, 0.f), 20.f);
        ASSERT_NE(below, nullptr) << x;
        EXPECT_NE(below->GetBehaviour<OnCollisionDamage>(), nullptr) << x << " " << below->Name();
    }
}

// The route enemy does not notice the character on its start spot: time to
// shoot first. The finish guard waits until the character comes over the
// last pit.
TEST_F(TutorialLevelTest, TheRouteEnemyAndTheGuardNoticeTheCharacterOnlyWhenItComesClose) {
    ASSERT_NE(root, nullptr);
    const PlayerMovement* player = root->GetBehaviourInChildren<PlayerMovement>();
    ASSERT_NE(player, nullptr);
    ASSERT_TRUE(player->hips);
    const Vec3 start = player->hips->GetTransform().Position();
    auto sight = [&](const char* spot) {
        const EnemyActiveRagdollMovement* enemy = Named(spot)->GetBehaviourInChildren<EnemyActiveRagdollMovement>();
        EXPECT_NE(enemy, nullptr) << spot;
        return enemy ? enemy->detectionDist : 0.f;
    };
    const Vec3 spot1 = Named("EnemySpot1")->GetTransform().Position() + Vec3(0.f, 1.f, 0.f);
    EXPECT_GT(glm::length(spot1 - start), sight("EnemySpot1") + 1.f);
    // Over the first pit it is close enough.
    EXPECT_LT(glm::length(spot1 - Vec3(2.25f, 2.f, 0.f)), sight("EnemySpot1"));
    const Vec3 spot2 = Named("EnemySpot2")->GetTransform().Position() + Vec3(0.f, 1.f, 0.f);
    EXPECT_GT(glm::length(spot2 - Vec3(12.f, 1.f, 0.f)), sight("EnemySpot2")) << "unseen from the middle of the platform before it";
    EXPECT_LT(glm::length(spot2 - Vec3(15.75f, 2.f, 0.f)), sight("EnemySpot2")) << "seen over the last pit";
}

} // namespace
} // namespace kb
