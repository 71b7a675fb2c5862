// The pause menu in the shipped game, played by the real binary: Esc in
// the middle of a flight freezes the world until Esc again, the menu's
// switches are stored, and its quit ends the run.
#include "app/game_run.h"
#include "shipped_replay.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace kb {
namespace {

using test::GameRun;
using Strings = std::vector<std::string>;

// The first level's winning replay with `extra` lines added.
std::string WinReplayWith(const std::string& extra) { return test::ReplayFilePlayingOn("level-01-win.txt", extra); }

GameRun Play(const std::string& script, int frames) {
    return test::RunGame("--headless --save :memory: --seed 1 --dt 0.0166667 --trace-every 1 --frames " +
                         std::to_string(frames) + " --input " + script);
}

std::vector<nlohmann::json> HipsByFrame(const GameRun& run) {
    std::vector<nlohmann::json> hips;
    for (const auto& e : run.events)
        if (e["type"] == "sample") hips.push_back(e["hips"]);
    return hips;
}

TEST(PauseMenuTest, EscMidFlightFreezesTheWorldAndEscAgainResumes) {
    const GameRun run = Play(WinReplayWith("600 key escape\n700 key escape\n"), 760);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("pause"), (Strings{R"({"paused":true})", R"({"paused":false})"}));
    const std::vector<nlohmann::json> hips = HipsByFrame(run);
    ASSERT_EQ(hips.size(), 760u);
    ASSERT_TRUE(hips[600].is_array());
    const GameRun unpaused = Play(WinReplayWith(""), 660);
    ASSERT_NE(HipsByFrame(unpaused)[660 - 1], hips[600]) << "mid-flight: the character moves when not paused";
    for (int f = 600; f <= 700; ++f) ASSERT_EQ(hips[f], hips[600]) << "frame " << f;
    EXPECT_NE(hips[730], hips[700]) << "flies on after the second Esc";
    for (const auto& e : run.events)
        if (e["type"] == "joystick" && e["state"] == "created") {
            EXPECT_TRUE(e["frame"] < 600 || e["frame"] > 700) << "no joystick while paused";
        }
}

// A script of its own: the start tap, a pause with both switches flipped,
// shots after it, then a pause that quits.
std::string ScriptOf(const std::string& text) {
    std::filesystem::path path = test::TestTempFile("script.txt");
    std::ofstream(path) << text;
    return path.string();
}

TEST(PauseMenuTest, TheMenusSwitchesAreStoredAndQuitEndsTheRun) {
    const GameRun run = Play(ScriptOf("120 tap StartButton\n"
                                      "200 key escape\n202 tap PauseSoundButton\n205 tap PauseHapticButton\n"
                                      "208 tap ResumeButton\n"
                                      "220 down 270 600\n222 move 300 620\n300 up\n"
                                      "400 key escape\n402 tap QuitButton\n"),
                             1000);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("prefs"), (Strings{R"({"key":"SoundEnabled","value":0})", R"({"key":"HapticEnabled","value":0})"}));
    int jumps = 0;
    for (const auto& e : run.events) jumps += e["type"] == "log" && e["text"] == "Jump!!!";
    EXPECT_GT(jumps, 0) << "the character shot after the pause";
    // The sound switch's own click is the last sound: the shots after it are silent.
    const std::vector<int> soundFrames = run.FramesOf("sound");
    ASSERT_FALSE(soundFrames.empty());
    EXPECT_LE(soundFrames.back(), 203);
    EXPECT_TRUE(run.Of("haptic").empty() || run.FramesOf("haptic").back() <= 206);
    EXPECT_EQ(run.events.back()["frame"], 403) << "the run ends with the frame of the quit's click";
}

TEST(PauseMenuTest, RestartBuildsTheLevelAgainAndPlaysOn) {
    const GameRun run = Play(ScriptOf("120 tap StartButton\n200 key escape\n202 tap RestartButton\n"), 260);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Tutorial0"})", R"({"name":"Tutorial0"})"}));
    EXPECT_EQ(run.Of("ui_state").back(), R"({"state":"Start"})");
    EXPECT_EQ(run.Of("pause"), (Strings{R"({"paused":true})", R"({"paused":false})"}));
}

// The start screen's sound switch stores the same setting as the pause menu's.
TEST(PauseMenuTest, TheStartScreensSoundSwitchSilencesTheGame) {
    const GameRun run = Play(ScriptOf("100 tap SoundButton\n120 tap StartButton\n"), 230);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("prefs"), (Strings{R"({"key":"SoundEnabled","value":0})"}));
    EXPECT_EQ(run.Of("sound"), (Strings{R"({"name":"ui_press"})"})) << "the switch's own click, then silence";
}

} // namespace
} // namespace kb
