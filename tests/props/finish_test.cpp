/*
 * Drops tagged balls into a finish gate and checks what the first entry by a player sets off. The
 * effect comes in two steps: at once the manager counts as finished, the camera offset changes and
 * the particles start; after one second of game time the win goes out as an analytics event and
 * the action phase ends. Each test builds its own FinishLevel, so nothing carries over, then runs
 * frames or seconds to land before or after that delay.
 */
#include "props/finish.h"

#include "app/game_types.h"
#include "camera/camera_follow.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/sphere_collider.h"
#include "engine/render/particle_system.h"
#include "flow/game_manager.h"
#include "game_test_context.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kb {
namespace {

// Must differ from the offset the finish sets, (0, 2, -15), or an untouched camera could not be
// told from a changed one.
const Vec3 kLevelOffset{0.f, 5.f, -30.f};

// A level in play with its finish: a manager in the action phase, a follow
// camera, a floor and a finish box (4 m wide, standing on the floor) with
// its particles on a child object.
struct FinishLevel {
    FinishLevel() {
        RegisterGameTypes();
        Scene& s = ctx.GetScene();
        game = s.CreateObject("Game").AddBehaviour<GameManager>();
        ctx.GetApp().Analytics().Initialize();
        camera = s.CreateObject("Camera").AddBehaviour<CameraFollow>();
        camera->startOffset = kLevelOffset;

        SceneObject& floor = s.CreateObject("Floor");
        floor.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        floor.AddBehaviour<BoxCollider>()->SetSize({40.f, 1.f, 40.f});

        gate = &s.CreateObject("Finish");
        // Centred at y = 2 with a side of 4, the box spans y 0 to 4 and x -2 to 2. The floor's top
        // is at -0.5 + 0.5 = 0, so the gate stands right on it.
        gate->GetTransform().SetPosition({0.f, 2.f, 0.f});
        auto* box = gate->AddBehaviour<BoxCollider>();
        box->SetSize(Vec3(4.f));
        box->SetTrigger(true);
        finish = gate->AddBehaviour<Finish>();
        particles = s.CreateObject("Sparks", gate).AddBehaviour<ParticleSystem>();
        // With playing on awake off, particles that play later can only have been started by the
        // finish.
        particles->settings.playOnAwake = false;

        ctx.Frames(1);
        game->OnLevelStarted();
        // Drops what was traced during setup, so a test sees only the events of its own play.
        ctx.ClearTrace();
    }

    /// A falling ball with the given tag, made inside the finish.
    SceneObject& Ball(const std::string& tag, Vec3 position = {0.f, 1.f, 0.f}) {
        SceneObject& o = ctx.GetScene().CreateObject("Ball");
        o.SetTag(tag);
        o.GetTransform().SetPosition(position);
        o.AddBehaviour<Body>();
        o.AddBehaviour<SphereCollider>()->SetRadius(0.5f);
        return o;
    }
    int Wins() const {
        int n = 0;
        // Compares the whole event text, so field order counts, and adds 1 for each match. Other
        // analytics events add nothing.
        for (const std::string& e : ctx.EventsOf("analytics")) n += e == R"({"name":"level_1","status":"complete"})";
        return n;
    }

    // Holds the scene that the pointers below lead into; each of them is good only as long as its
    // object is in the scene.
    test::GameTestContext ctx;
    GameManager* game = nullptr;
    CameraFollow* camera = nullptr;
    SceneObject* gate = nullptr;
    Finish* finish = nullptr;
    ParticleSystem* particles = nullptr;
};

TEST(Finish, ThePlayersEntryEndsTheLevelAtOnceAndWinsItASecondLater) {
    FinishLevel level;
    level.Ball("Player");
    level.ctx.Frames(2);
    EXPECT_TRUE(level.finish->isTriggered);
    EXPECT_TRUE(level.game->IsFinished());
    EXPECT_TRUE(level.game->IsInAP()) << "the action phase lasts until the win";
    EXPECT_EQ(level.camera->startOffset, Vec3(0.f, 2.f, -15.f));
    EXPECT_TRUE(level.particles->IsPlaying());
    EXPECT_EQ(level.Wins(), 0);

    // 0.9 s stays short of the one-second wait and the next 0.15 s brings it to 1.05 s, so the win
    // must fall between the two checks.
    level.ctx.Seconds(0.9f);
    EXPECT_EQ(level.Wins(), 0) << "the win waits a second";
    level.ctx.Seconds(0.15f);
    EXPECT_EQ(level.Wins(), 1);
    EXPECT_FALSE(level.game->IsInAP());
    EXPECT_EQ(level.game->LevelNum(), 1);
}

TEST(Finish, TheWinWaitsForASecondOfGameTime) {
    FinishLevel level;
    level.Ball("Player");
    level.ctx.Frames(2);
    level.ctx.GetScene().GetTime().timeScale = 0.5f;
    // 1.8 s at half speed is 0.9 s of game time, still too early; the further 0.3 s makes 2.1 s,
    // or 1.05 s of game time.
    level.ctx.Seconds(1.8f);
    EXPECT_EQ(level.Wins(), 0) << "at half speed a second of game time takes two";
    level.ctx.Seconds(0.3f);
    EXPECT_EQ(level.Wins(), 1);
}

TEST(Finish, OnlyThePlayersFirstEntryCounts) {
    struct Case {
        const char* name;
        std::vector<std::string> entrants; ///< tags, one new ball each, a second of play apart
        bool triggered;
        bool lastEntryCounts;
        int wins;
    };
    const Case cases[] = {
        {"untagged", {"Untagged"}, false, false, 0},
        {"enemy", {"Enemy"}, false, false, 0},
        {"enemy, then the player", {"Enemy", "Player"}, true, true, 1},
        {"a second body part", {"Player", "Player"}, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FinishLevel level;
        for (const std::string& tag : c.entrants) {
            // Each entry must change what a first entry changes, so a
            // second one shows itself even though the manager keeps only
            // the first outcome.
            level.camera->startOffset = kLevelOffset;
            level.game->_isFinished = false;
            level.Ball(tag);
            level.ctx.Frames(2);
        }
        // The trigger flag and the particles are not reset between entrants, so they tell whether
        // any entry counted. The manager's flag and the camera offset are, so they tell about the
        // last one: with two players the first pair reads true and the second reads unchanged.
        EXPECT_EQ(level.finish->isTriggered, c.triggered);
        EXPECT_EQ(level.game->IsFinished(), c.lastEntryCounts);
        EXPECT_EQ(level.camera->startOffset == kLevelOffset, !c.lastEntryCounts);
        EXPECT_EQ(level.particles->IsPlaying(), c.triggered);
        // Long enough for a win from the last entry to arrive too, so a second player that counted
        // would show up as two wins.
        level.ctx.Seconds(1.2f);
        EXPECT_EQ(level.Wins(), c.wins);
    }
}

TEST(Finish, LeavingAndComingBackDoesNothing) {
    FinishLevel level;
    SceneObject& player = level.Ball("Player");
    level.ctx.Frames(2);
    // Stops the test here if the entry was missed; otherwise the unchanged offset at the end would
    // prove nothing.
    ASSERT_TRUE(level.finish->isTriggered);
    // x = 10 is well outside the gate's edge at 2 but still on the floor, which reaches to 20. The
    // frames that follow let the physics see the ball leave before it returns.
    player.GetTransform().SetPosition({10.f, 0.5f, 0.f});
    level.ctx.Frames(3);
    level.camera->startOffset = kLevelOffset;
    player.GetTransform().SetPosition({0.f, 1.f, 0.f});
    level.ctx.Frames(3);
    EXPECT_EQ(level.camera->startOffset, kLevelOffset);
}

TEST(Finish, ALevelRemovedWithinTheSecondReportsNoWin) {
    FinishLevel level;
    level.Ball("Player");
    level.ctx.Frames(2);
    level.ctx.Seconds(0.5f);
    // Half of the wait is over. Removing the gate ends the wait with it, so the next second passes
    // the due time without a win.
    level.ctx.GetScene().Destroy(level.gate);
    level.ctx.Seconds(1.f);
    EXPECT_EQ(level.Wins(), 0);
    EXPECT_TRUE(level.game->IsInAP());
}

TEST(Finish, AFinishWithoutParticlesOrCameraStillWins) {
    FinishLevel level;
    // The camera and particles pointers must not be used after this; the frame run below lets both
    // objects go before the ball enters.
    level.ctx.GetScene().Destroy(&level.camera->Owner());
    level.ctx.GetScene().Destroy(&level.particles->Owner());
    level.ctx.Frames(1);
    level.Ball("Player");
    level.ctx.Frames(2);
    EXPECT_TRUE(level.game->IsFinished());
    level.ctx.Seconds(1.1f);
    EXPECT_EQ(level.Wins(), 1);
}

TEST(Finish, TheFirstActiveEmitterPlays) {
    FinishLevel level;
    // The inactive emitter comes first among the gate's children, so the finish has to pass over
    // it to reach the second one.
    level.particles->Owner().SetActive(false);
    auto* second = level.ctx.GetScene().CreateObject("Glow", level.gate).AddBehaviour<ParticleSystem>();
    second->settings.playOnAwake = false;
    level.ctx.Frames(1);
    level.Ball("Player");
    level.ctx.Frames(2);
    EXPECT_TRUE(second->IsPlaying());
    EXPECT_FALSE(level.particles->IsPlaying());
}

} // namespace
} // namespace kb
