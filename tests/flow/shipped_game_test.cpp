// The shipped game as a player gets it: the real content, run headless by
// the real binary and driven by an input script; the trace shows what the
// game did (interface states, analytics, haptics, progress, levels built,
// joystick copies).
#include "app/run_process.h"
#include "engine/core/trace.h"
#include "engine/platform/progress_store.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kb {
namespace {

struct GameRun {
    int exitCode = -1;
    std::vector<nlohmann::json> events;

    /// Events of one type as compact strings of their fields other than
    /// frame, time and type, in trace order.
    std::vector<std::string> Of(const std::string& type) const {
        std::vector<std::string> out;
        for (nlohmann::json e : events) {
            if (e["type"] != type) continue;
            e.erase("frame");
            e.erase("time");
            e.erase("type");
            out.push_back(e.dump());
        }
        return out;
    }
    /// Frames of the events of one type, in trace order.
    std::vector<int> FramesOf(const std::string& type) const {
        std::vector<int> out;
        for (const auto& e : events)
            if (e["type"] == type) out.push_back(e["frame"]);
        return out;
    }
    bool Logged(const std::string& text) const {
        for (const auto& e : events)
            if (e["type"] == "log" && e["text"] == text) return true;
        return false;
    }
};

// Per test: ctest runs the tests of this file side by side.
std::filesystem::path TempFile(const std::string& name) {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "kickback_shipped_game" /
                                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::create_directories(dir);
    return dir / name;
}

// Plays `script` for `frames` frames on the shipped content.
GameRun Play(const std::string& script, int frames, const std::string& save = ":memory:") {
    const std::filesystem::path scriptPath = TempFile("input.txt");
    std::ofstream(scriptPath) << script;
    test::ProcessResult r = test::RunKickback("--headless --save " + save + " --frames " + std::to_string(frames) +
                                              " --input " + scriptPath.string() + " --trace -");
    GameRun run;
    run.exitCode = r.exitCode;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line))
        if (line.starts_with("{")) run.events.push_back(nlohmann::json::parse(line)); // the rest is the log on stderr
    return run;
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
    // One pulse at the start, one from the win screen's button.
    EXPECT_EQ(run.Of("haptic"), (Strings{R"({"kind":"medium"})", R"({"kind":"medium"})"}));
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
    const std::filesystem::path save = TempFile("progress.db");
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
    // Level number 4 with three tutorials and three looping levels: looping entry 4 mod 3.
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Level2"})", R"({"name":"Level3"})"}));
    EXPECT_EQ(run.Of("analytics"),
              (Strings{R"({"name":"level_5","status":"start"})", R"({"name":"level_5","status":"complete"})"}));
    EXPECT_EQ(run.Of("prefs"), (Strings{R"({"key":"Level","value":5})", R"({"key":"Coins","value":50})"}));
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

TEST(ShippedGameTest, ContentPassesTheCheck) {
    test::ProcessResult r = test::RunKickback("check " + (std::filesystem::path(KICKBACK_SOURCE_DIR) / "content").string());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("content OK"), std::string::npos) << r.out;
}

} // namespace
} // namespace kb
