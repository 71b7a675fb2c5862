// The shipped game as a player gets it: the real content, run headless by
// the real binary and driven by an input script; the trace shows what the
// game did (interface states, analytics, haptics, progress, levels built,
// joystick copies).
#include "app/game_run.h"
#include "engine/core/trace.h"
#include "engine/platform/progress_store.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kb {
namespace {

using test::GameRun;

// Plays `script` for `frames` frames on the shipped content.
GameRun Play(const std::string& script, int frames, const std::string& save = ":memory:", const std::string& extra = "") {
    const std::filesystem::path scriptPath = test::TestTempFile("input.txt");
    std::ofstream(scriptPath) << script;
    return test::RunGame("--headless --save " + save + " --frames " + std::to_string(frames) + " --input " + scriptPath.string() +
                         " " + extra);
}

using Strings = std::vector<std::string>;

// The loading screen lasts 1.5 s (90 frames); the start screen is up from then on.
constexpr const char* kWinAndContinue = "120 tap StartButton\n160 tap TestWinButton\n200 tap ContinueButton\n";

TEST(ShippedGameTest, StartsOnTheLoadingScreenThenShowsTheStartScreen) {
    GameRun run = Play("", 120);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("scene"), (Strings{R"({"name":"startup"})", R"({"name":"game"})"}));
    EXPECT_NEAR(run.FramesOf("scene")[1], 90, 2);
    EXPECT_TRUE(run.Logged("START!"));
    EXPECT_EQ(run.Of("ui_state"), (Strings{R"({"state":"Start"})"}));
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Tutorial0"})"}));
    // Every material and mesh the content names is there.
    for (const auto& e : run.events) EXPECT_FALSE(e["type"] == "log" && e["level"] == "error") << e.dump();
}

TEST(ShippedGameTest, StartWinAndContinueBuildTheNextLevel) {
    GameRun run = Play(kWinAndContinue, 230);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("ui_state"),
              (Strings{R"({"state":"Start"})", R"({"state":"ActionPhase"})", R"({"state":"Finish"})", R"({"state":"Start"})"}));
    EXPECT_EQ(run.Of("analytics"),
              (Strings{R"({"name":"level_1","status":"start"})", R"({"name":"level_1","status":"complete"})"}));
    // One pulse at the start, a light one for the shot the press on the win
    // button fires in the action phase, one from the win screen's button.
    EXPECT_EQ(run.Of("haptic"), (Strings{R"({"kind":"medium"})", R"({"kind":"light"})", R"({"kind":"medium"})"}));
    EXPECT_EQ(run.Of("prefs"), (Strings{R"({"key":"Level","value":1})", R"({"key":"Coins","value":50})"}));
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Tutorial0"})", R"({"name":"Tutorial1"})"}));
}

TEST(ShippedGameTest, LossShowsLoseAndRetryRebuildsTheSameLevel) {
    GameRun run = Play("120 tap StartButton\n160 tap TestLoseButton\n200 tap RetryButton\n240 tap StartButton\n", 260);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("ui_state"), (Strings{R"({"state":"Start"})", R"({"state":"ActionPhase"})", R"({"state":"Lose"})",
                                           R"({"state":"Start"})", R"({"state":"ActionPhase"})"}));
    EXPECT_EQ(run.Of("analytics"), (Strings{R"({"name":"level_1","status":"start"})", R"({"name":"level_1","status":"fail"})",
                                            R"({"name":"level_1","status":"start"})"}));
    EXPECT_TRUE(run.Of("prefs").empty());
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Tutorial0"})", R"({"name":"Tutorial0"})"}));
}

TEST(ShippedGameTest, StoredProgressIsPickedUpHapticsOffAndPastTheTutorials) {
    const std::filesystem::path save = test::TestTempFile("progress.db");
    std::filesystem::remove(save);
    {
        Trace trace;
        ProgressStore store(trace, save.string());
        ASSERT_TRUE(store.IsPersistent());
        store.SetInt("HapticEnabled", 0);
        store.SetInt("Level", 4);
    }
    GameRun run = Play(kWinAndContinue, 230, save.string());
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.Of("haptic").empty());
    // Level number 4 with two tutorials and eight looping levels: looping entry 4, the fifth level.
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Level5"})", R"({"name":"Level6"})"}));
    EXPECT_EQ(run.Of("analytics"),
              (Strings{R"({"name":"level_5","status":"start"})", R"({"name":"level_5","status":"complete"})"}));
    EXPECT_EQ(run.Of("prefs"), (Strings{R"({"key":"Level","value":5})", R"({"key":"Coins","value":50})"}));
}

// --level opens a level without touching the store: a loss retries it, a
// win stores the next level as any win does and goes on to it.
TEST(ShippedGameTest, AnOpenedLevelIsPlayedWithoutWritingItsNumber) {
    const std::string loseAndRetry = "120 tap StartButton\n160 tap TestLoseButton\n200 tap RetryButton\n";
    GameRun lost = Play(loseAndRetry, 230, ":memory:", "--level 2");
    ASSERT_EQ(lost.exitCode, 0);
    EXPECT_EQ(lost.Of("level"), (Strings{R"({"name":"Tutorial1"})", R"({"name":"Tutorial1"})"}));
    EXPECT_EQ(lost.Of("analytics"), (Strings{R"({"name":"level_2","status":"start"})", R"({"name":"level_2","status":"fail"})"}));
    EXPECT_TRUE(lost.Of("prefs").empty());

    const std::filesystem::path save = test::TestTempFile("progress.db");
    std::filesystem::remove(save);
    {
        Trace trace;
        ProgressStore(trace, save.string()).SetInt("Level", 4);
    }
    GameRun won = Play(kWinAndContinue, 230, save.string(), "--level 1");
    ASSERT_EQ(won.exitCode, 0);
    EXPECT_EQ(won.Of("level"), (Strings{R"({"name":"Tutorial0"})", R"({"name":"Tutorial1"})"}));
    EXPECT_EQ(won.Of("prefs"), (Strings{R"({"key":"Level","value":1})", R"({"key":"Coins","value":50})"}));
}

TEST(ShippedGameTest, HoldingThePointerShowsTheJoystickUntilRelease) {
    GameRun run = Play("120 tap StartButton\n200 down 270 240\n210 move 340 290\n260 up\n", 600);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("ui_state").back(), R"({"state":"ActionPhase"})");
    // Every press makes one, the tap's too; each goes with its release.
    EXPECT_EQ(run.Of("joystick"), (Strings{R"({"state":"created"})", R"({"state":"destroyed"})", R"({"state":"created"})",
                                           R"({"state":"destroyed"})"}));
    EXPECT_EQ(run.FramesOf("joystick"), (std::vector<int>{120, 121, 200, 260}));
}

// Dragging down-left and holding aims the guns down-left: every shot pushes
// the character up and to the right. Held for two seconds from the start
// platform, that is one long flight over the first pits and the cover wall,
// high above the enemies' leaps.
TEST(ShippedGameTest, HoldingDownLeftFliesTheCharacterUpAndRight) {
    GameRun run = Play("120 tap StartButton\n200 down 270 600\n202 move 230 560\n204 move 200 530\n", 330, ":memory:",
                       "--trace-every 10");
    ASSERT_EQ(run.exitCode, 0);
    int jumps = 0;
    for (const auto& e : run.events) jumps += e["type"] == "log" && e["text"] == "Jump!!!" && e["level"] == "debug";
    EXPECT_GE(jumps, 7);
    auto hipsAt = [&](int frame) {
        for (const auto& e : run.events)
            if (e["type"] == "sample" && e["frame"] == frame && e["hips"].is_array())
                return std::array<float, 3>{e["hips"][0], e["hips"][1], e["hips"][2]};
        ADD_FAILURE() << "no hips sample at frame " << frame;
        return std::array<float, 3>{};
    };
    const auto before = hipsAt(200), after = hipsAt(320);
    EXPECT_GT(after[0] - before[0], 10.f) << "moved right, past the cover wall";
    EXPECT_GT(after[1] - before[1], 5.f) << "rose";
    EXPECT_NEAR(after[2], before[2], 0.5f) << "stays in the plane of play";
    EXPECT_TRUE(run.Of("time_scale").empty()) << "still alive";
}

TEST(ShippedGameTest, ContentPassesTheCheck) {
    test::ProcessResult r = test::RunKickback("check " + (std::filesystem::path(KICKBACK_SOURCE_DIR) / "content").string());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("content OK"), std::string::npos) << r.out;
}

} // namespace
} // namespace kb
