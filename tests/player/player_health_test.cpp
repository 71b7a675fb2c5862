/*
 * Drops tagged body parts onto two damaging blocks and checks what the first lethal contact does
 * to the character, the camera, the clock and the reported result. The fixture builds the scene,
 * each test adds its own parts and runs frames until the character is dead. Outcomes are read from
 * live objects and from the context's event trace, so a test clears or compares that trace as a
 * whole when it must prove that something happened once. After a death, game time runs at half
 * speed while the waits are in real seconds.
 */
#include "app/game_types.h"
#include "camera/camera_follow.h"
#include "engine/core/template.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "flow/game_manager.h"
#include "flow/levels_container.h"
#include "game_test_context.h"
#include "player/player_health.h"
#include "player/ragdoll_activator.h"
#include "player/on_collision_damage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kb {
namespace {

const std::string kLost = R"({"name":"level_1","status":"fail"})";

// A game with one level, a follow camera, two lethal blocks on the ground and
// a character whose parts fall onto them.
class PlayerHealthTest : public ::testing::Test {
protected:
    PlayerHealthTest() {
        RegisterGameTypes();
        Scene& s = ctx.GetScene();
        // Death halves the step along with the time scale, so this base is what makes the tests
        // expect 0.01.
        s.GetTime().fixedDeltaTime = 0.02f;
        level = std::make_unique<Template>("Level");
        ctx.AddGame(*level);

        camera = s.CreateObject("Camera").AddBehaviour<CameraFollow>();
        camera->startOffset = {0.f, 4.f, -20.f};

        for (float x : {-3.f, 3.f}) {
            SceneObject& block = s.CreateObject("Spikes");
            block.GetTransform().SetPosition({x, 0.f, 0.f});
            block.AddBehaviour<BoxCollider>()->SetSize({2.f, 2.f, 2.f}); // top at y = 1
            block.AddBehaviour<OnCollisionDamage>();
        }

        character = &s.CreateObject("Player");
        health = character->AddBehaviour<PlayerHealth>();
        character->AddBehaviour<RagdollActivator>();
    }
    /// A body part with its bottom `height` above the blocks' tops, over x.
    Body& Part(const char* tag, float x, float height) {
        // The box is 0.5 high, so its centre sits 0.25 above its bottom: with the blocks' tops at
        // y = 1, a height of 0.2 gives y = 1.45. Rotation starts frozen so that a test can see
        // death release it.
        SceneObject& o = ctx.GetScene().CreateObject("Part", character);
        o.SetTag(tag);
        o.GetTransform().SetPosition({x, 1.25f + height, 0.f});
        Body* b = o.AddBehaviour<Body>();
        b->SetFreezeRotation(true);
        o.AddBehaviour<BoxCollider>()->SetSize(Vec3(0.5f));
        return *b;
    }
    /// Runs frames until the character dies, at most `limit`.
    bool RunUntilDead(int limit) {
        // One frame at a time, so the caller resumes in the frame of the death and can time what
        // follows from there.
        for (int i = 0; i < limit && !health->IsDead(); ++i) ctx.Frames(1);
        return health->IsDead();
    }
    std::vector<std::string> Progression() const { return ctx.EventsOf("analytics"); }
    bool Lost() const {
        for (const std::string& e : Progression())
            if (e == kLost) return true;
        return false;
    }

    test::GameTestContext ctx;
    std::unique_ptr<Template> level;
    CameraFollow* camera = nullptr;
    SceneObject* character = nullptr;
    PlayerHealth* health = nullptr;
};

TEST_F(PlayerHealthTest, TwoLethalContactsInOneStepKillOnceAndShoveBoth) {
    // Off-centre over each block, so each shove points outwards and up.
    Body& left = Part("Player", -3.5f, 0.2f);
    Body& right = Part("Player", 3.5f, 0.2f);
    ctx.Frames(1);
    // Leaves only what the fall and the death trace.
    ctx.ClearTrace();
    ASSERT_TRUE(RunUntilDead(60));
    // Comparing the whole list proves the second contact did not slow time again. The long number
    // is the float 0.01f printed as a double.
    EXPECT_EQ(ctx.EventsOf("time_scale"), (std::vector<std::string>{R"({"fixed_delta":0.009999999776482582,"value":0.5})"}));
    EXPECT_EQ(ctx.GetScene().GetTime().timeScale, 0.5f);
    EXPECT_FLOAT_EQ(ctx.GetScene().GetTime().fixedDeltaTime, 0.01f);
    // A 3600 N push over a step leaves far more speed than the landing would.
    EXPECT_LT(left.Velocity().x, -5.f);
    EXPECT_GT(right.Velocity().x, 5.f);
    EXPECT_FALSE(left.FreezeRotation());
    EXPECT_FALSE(right.FreezeRotation());
    EXPECT_EQ(camera->startOffset, Vec3(0.f, 2.f, -15.f));
    EXPECT_FLOAT_EQ(camera->followSpeed, 0.05f);
}

TEST_F(PlayerHealthTest, TheLossIsReportedOneRealSecondAfterDeath) {
    Part("Player", -3.f, 0.2f);
    ctx.Frames(1);
    ASSERT_TRUE(RunUntilDead(60));
    EXPECT_FALSE(Lost());
    ctx.Seconds(0.9f); // 0.45 s of game time at half speed
    EXPECT_FALSE(Lost());
    // 1.1 real seconds are only 0.55 s of game time, so a delay counted in game time would still
    // be pending here.
    ctx.Seconds(0.2f);
    EXPECT_EQ(Progression(), (std::vector<std::string>{kLost}));
    EXPECT_TRUE(health->IsDead());
}

TEST_F(PlayerHealthTest, PartsNotTaggedPlayerAreNeitherShovedNorDamaging) {
    Body& enemyPart = Part("Enemy", -3.5f, 0.2f);
    ctx.Seconds(1.f);
    EXPECT_FALSE(health->IsDead());
    EXPECT_TRUE(enemyPart.FreezeRotation());
    EXPECT_LT(std::abs(enemyPart.Velocity().x), 0.5f);
    EXPECT_EQ(ctx.GetScene().GetTime().timeScale, 1.f);
    // Two seconds in all, well past the landing plus the one second delay, so a loss that was
    // merely late would show.
    ctx.Seconds(1.f);
    EXPECT_FALSE(Lost());
}

TEST_F(PlayerHealthTest, LaterContactsStillShoveTheLimpBodyAndNothingElse) {
    Part("Player", -3.f, 0.2f);
    Body& late = Part("Player", 3.5f, 2.f); // lands some 0.4 s of game time later
    ctx.Frames(1);
    ASSERT_TRUE(RunUntilDead(60));
    // The first contact shoves the part that touched, not the whole body.
    EXPECT_LT(std::abs(late.Velocity().x), 0.5f);
    // One second of game time at half speed: enough for the late part to land and for the loss to
    // be reported.
    ctx.Seconds(2.f);
    EXPECT_GT(late.Velocity().x, 5.f);
    EXPECT_EQ(ctx.GetScene().GetTime().timeScale, 0.5f);
    EXPECT_FLOAT_EQ(ctx.GetScene().GetTime().fixedDeltaTime, 0.01f);
    EXPECT_EQ(Progression(), (std::vector<std::string>{kLost}));
}

TEST_F(PlayerHealthTest, AContactAfterTheFinishStillKills) {
    Part("Player", -3.f, 0.2f);
    ctx.Frames(1);
    // Set while the part is still falling, so the contact finds the game already finished.
    GameManager::Instance()->_isFinished = true;
    ASSERT_TRUE(RunUntilDead(60));
    ctx.Seconds(1.1f);
    EXPECT_EQ(Progression(), (std::vector<std::string>{kLost}));
}

} // namespace
} // namespace kb
