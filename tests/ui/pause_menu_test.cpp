// The pause menu in the shipped game, played by the real binary: Esc in
// the middle of a flight freezes the world until Esc again, the menu's
// switches are stored, and its quit ends the run.
#include "app/game_run.h"
#include "shipped_level_session.h"
#include "shipped_replay.h"
#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "ui/pause_menu.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A headless run opens no audio device, so the menu's sound switch says so
// and is greyed: it stores nothing and every sound goes on being played.
TEST(PauseMenuTest, TheMenusSwitchesAreStoredAndQuitEndsTheRun) {
    const GameRun run = Play(ScriptOf("120 tap StartButton\n"
                                      "200 key escape\n202 tap PauseSoundButton\n205 tap PauseHapticButton\n"
                                      "208 tap ResumeButton\n"
                                      "220 down 270 600\n222 move 300 620\n300 up\n"
                                      "400 key escape\n402 tap QuitButton\n"),
                             1000);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("prefs"), (Strings{R"({"key":"HapticEnabled","value":0})"}));
    int jumps = 0;
    for (const auto& e : run.events) jumps += e["type"] == "log" && e["text"] == "Jump!!!";
    EXPECT_GT(jumps, 0) << "the character shot after the pause";
    const Strings sounds = run.Of("sound");
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), R"({"name":"shot"})"), sounds.end()) << "the greyed switch left the sound on";
    EXPECT_TRUE(run.Of("haptic").empty() || run.FramesOf("haptic").back() <= 206);
    EXPECT_EQ(run.events.back()["frame"], 403) << "the run ends with the frame of the quit's click";
}

TEST(PauseMenuTest, WithoutAnAudioDeviceTheSoundSwitchSaysSoAndIsGreyed) {
    RegisterGameTypes();
    GameSession session(test::HeadlessOptions(), std::filesystem::path(KICKBACK_SOURCE_DIR) / "content");
    ASSERT_TRUE(session.Start());
    App& app = session.GetApp();
    for (int i = 0; i < 100; ++i) app.Step(1.f / 60.f);
    PauseMenu* menu = PauseMenu::Instance();
    ASSERT_NE(menu, nullptr);
    menu->Pause();
    SceneObject* button = menu->soundButton.Get();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->GetBehaviourInChildren<Text>(true)->text, PauseMenu::kNoSound);
    EXPECT_FALSE(button->GetBehaviour<Button>()->Interactable());
    EXPECT_EQ(menu->hapticButton.Get()->GetBehaviourInChildren<Text>(true)->text, "HAPTICS: ON");
}

TEST(PauseMenuTest, RestartBuildsTheLevelAgainAndPlaysOn) {
    const GameRun run = Play(ScriptOf("120 tap StartButton\n200 key escape\n202 tap RestartButton\n"), 260);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Tutorial0"})", R"({"name":"Tutorial0"})"}));
    EXPECT_EQ(run.Of("ui_state").back(), R"({"state":"Start"})");
    EXPECT_EQ(run.Of("pause"), (Strings{R"({"paused":true})", R"({"paused":false})"}));
}

// Restarting a level in play leaves it: the start screen is up and the level
// is not in play behind it, so a hold neither fires nor flies the character
// (it fired, flew and could die behind the start screen).
TEST(PauseMenuTest, RestartInPlayLeavesTheLevelWaitingBehindTheStartScreen) {
    const GameRun run = Play(ScriptOf("120 tap StartButton\n200 key escape\n230 tap RestartButton\n"
                                      "300 down 270 400\n302 move 230 360\n304 move 200 330\n480 up\n"),
                             500);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("ui_state").back(), R"({"state":"Start"})");
    for (const auto& e : run.events) {
        if (e["type"] == "log" && e["text"] == "Jump!!!") {
            EXPECT_LT(e["frame"], 230) << "a shot behind the start screen";
        }
    }
    const std::vector<nlohmann::json> hips = HipsByFrame(run);
    ASSERT_EQ(hips.size(), 500u);
    for (int axis = 0; axis < 3; ++axis)
        EXPECT_NEAR(float(hips[479][axis]), float(hips[300][axis]), 0.05f) << "the character stays on its platform";
    for (const std::string& sound : run.Of("sound")) EXPECT_NE(sound, R"({"name":"player_death"})") << "nobody died";
}

// Restarting while the won level's coins fly plays the won level again
// (the win stays stored) and takes the coins away: they stood still over
// every later screen, and the next level opened.
TEST(PauseMenuTest, RestartDuringTheCoinFlightPlaysTheWonLevelAgainWithoutCoinsLeft) {
    RegisterGameTypes();
    std::string error;
    // Early in the win screen's coin flight: it starts a few frames after the win.
    const int escape = test::ReplayWinFrame("level-01-win.txt") + 87;
    const std::optional<InputScript> script = InputScript::Parse(
        test::ReplayPlayingOn("level-01-win.txt", std::to_string(escape) + " key escape\n" + std::to_string(escape + 2) +
                                                      " tap RestartButton\n"),
        "replay", &error);
    ASSERT_TRUE(script) << error;
    AppOptions o = test::HeadlessOptions(test::kReplayFrameTime);
    o.seed = 1;
    GameSession session(o, std::filesystem::path(KICKBACK_SOURCE_DIR) / "content");
    ASSERT_TRUE(session.Start());
    App& app = session.GetApp();
    app.SetInputScript(*script);
    app.GetTrace().OpenMemory();
    auto coinsOnScreen = [&] {
        int n = 0;
        for (const auto& obj : app.GetScene().Objects()) n += obj->Name() == "Coin" && obj->ActiveInHierarchy() && !obj->IsDestroyPending();
        return n;
    };
    auto run = [&](int frames) {
        for (int i = 0; i < frames; ++i) app.Step(test::kReplayFrameTime);
    };
    run(escape + 1);
    ASSERT_EQ(UIManager::Instance()->GetCurrentState(), UIState::Finish) << "the replay has won";
    ASSERT_GT(coinsOnScreen(), 0) << "the coins are in flight";
    run(100);
    EXPECT_EQ(coinsOnScreen(), 0);
    EXPECT_EQ(UIManager::Instance()->GetCurrentState(), UIState::Start);
    std::vector<std::string> levels;
    for (const auto& e : app.GetTrace().Events())
        if (e["type"] == "level") levels.push_back(e["name"]);
    EXPECT_EQ(levels, (Strings{"Tutorial0", "Tutorial0"})) << "the won level is built again";
    EXPECT_EQ(app.Progress().GetInt("Level", 0), 1) << "the win stays stored";
    EXPECT_EQ(app.Progress().GetInt("Coins", 0), 50);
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
