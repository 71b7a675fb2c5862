// The shipped game as a player gets it: the real content, run headless by
// the real binary and driven by an input script; the trace shows what the
// game did (interface states, analytics, haptics, progress, levels built,
// joystick copies).
#include "app/game_run.h"
#include "shipped_replay.h"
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

// Plays `script` for `frames` frames on the shipped content, with the seed
// and frame time the shipped replays are made for.
GameRun Play(const std::string& script, int frames, const std::string& save = ":memory:", const std::string& extra = "") {
    const std::filesystem::path scriptPath = test::TestTempFile("input.txt");
    std::ofstream(scriptPath) << script;
    return test::RunGame("--headless --seed 1 --dt 0.0166667 --save " + save + " --frames " + std::to_string(frames) + " --input " + scriptPath.string() +
                         " " + extra);
}

using Strings = std::vector<std::string>;

// The loading screen lasts 1.5 s (90 frames); the start screen is up from then on.
// The outcomes come from the shipped replays: level-01-win.txt wins the first
// level (at kWin), death.txt dies there and shows the lose screen at frame 419.
std::string Replay(const std::string& name) { return test::ReplayPlayingOn(name); }
const int kWin = test::ReplayWinFrame("level-01-win.txt");
// A line of script `after` frames past the first level's win.
std::string AfterWin(int after, const std::string& what) { return std::to_string(kWin + after) + " " + what + "\n"; }

// A store file holding `values`.
std::filesystem::path StoreWith(const std::vector<std::pair<std::string, int>>& values) {
    const std::filesystem::path save = test::TestTempFile("progress.db");
    std::filesystem::remove(save);
    Trace trace;
    ProgressStore store(trace, save.string());
    EXPECT_TRUE(store.IsPersistent());
    for (const auto& [key, value] : values) store.SetInt(key, value);
    return save;
}

// Trace events of `type` from frame `from` on (inclusive) to frame `to` (exclusive).
Strings Between(const GameRun& run, const std::string& type, int from, int to) {
    Strings out;
    for (const auto& e : run.events) {
        if (e["type"] != type || e["frame"] < from || e["frame"] >= to) continue;
        nlohmann::json f = e;
        f.erase("frame");
        f.erase("time");
        f.erase("type");
        out.push_back(f.dump());
    }
    return out;
}

int FrameOfState(const GameRun& run, const std::string& state) {
    for (const auto& e : run.events)
        if (e["type"] == "ui_state" && e["state"] == state) return e["frame"];
    return -1;
}

TEST(ShippedGameTest, StartsOnTheLoadingScreenThenShowsTheStartScreen) {
    GameRun run = Play("", 120);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("scene"), (Strings{R"({"name":"startup"})", R"({"name":"game"})"}));
    EXPECT_NEAR(run.FramesOf("scene")[1], 90, 2);
    EXPECT_TRUE(run.Logged("START!"));
    EXPECT_EQ(run.Of("ui_state"), (Strings{R"({"state":"Start"})"}));
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Tutorial0"})"}));
    // The attribution service is started once, at start-up, for production.
    EXPECT_EQ(run.Of("attribution"), (Strings{R"({"environment":"production","event":"start"})"}));
    EXPECT_EQ(run.FramesOf("attribution"), (std::vector<int>{0}));
    // Every material and mesh the content names is there.
    for (const auto& e : run.events) EXPECT_FALSE(e["type"] == "log" && e["level"] == "error") << e.dump();
}

// After the win the coins fly for a while; each arrival is a light pulse,
// and the collect button comes up only after the last one.
TEST(ShippedGameTest, AWinFliesTenToFourteenCoinsThenCollectBuildsTheNextLevel) {
    GameRun run = Play(Replay("level-01-win.txt") + AfterWin(347, "tap ContinueButton"), kWin + 367);
    ASSERT_EQ(run.exitCode, 0);
    const int win = FrameOfState(run, "Finish");
    ASSERT_GT(win, 0) << "the replay wins";
    // The win's own pulse, then one for each coin, none of them before 1.25 s
    // of game time have passed.
    EXPECT_EQ(Between(run, "haptic", win, win + 75), (Strings{R"({"kind":"medium"})"}));
    const Strings pulses = Between(run, "haptic", win + 75, win + 300);
    EXPECT_GE(pulses.size(), 10u);
    EXPECT_LE(pulses.size(), 14u);
    for (const std::string& p : pulses) EXPECT_EQ(p, R"({"kind":"light"})");
    EXPECT_EQ(run.Of("ui_state"),
              (Strings{R"({"state":"Start"})", R"({"state":"ActionPhase"})", R"({"state":"Finish"})", R"({"state":"Start"})"}));
    EXPECT_EQ(run.FramesOf("ui_state").back(), kWin + 348);
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Tutorial0"})", R"({"name":"Tutorial1"})"}));
    EXPECT_EQ(Between(run, "haptic", kWin + 347, kWin + 367), (Strings{R"({"kind":"medium"})"})) << "the collect button's pulse";
}

TEST(ShippedGameTest, TheCollectButtonIsHiddenUntilTheCoinsHaveArrived) {
    // The tap comes during the flight: there is nothing to press yet.
    GameRun run = Play(Replay("level-01-win.txt") + AfterWin(97, "tap ContinueButton"), kWin + 147);
    EXPECT_EQ(run.exitCode, 1) << "a tap that finds nothing to press ends the scripted run as an error";
    EXPECT_EQ(run.Of("ui_state").back(), R"({"state":"Finish"})");
    EXPECT_EQ(run.Of("level").size(), 1u);
}

TEST(ShippedGameTest, LossShowsLoseAndRetryRebuildsTheSameLevel) {
    GameRun run = Play(Replay("death.txt") + "450 tap RetryButton\n480 tap StartButton\n", 500);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("ui_state"), (Strings{R"({"state":"Start"})", R"({"state":"ActionPhase"})", R"({"state":"Lose"})",
                                           R"({"state":"Start"})", R"({"state":"ActionPhase"})"}));
    EXPECT_EQ(run.Of("analytics"), (Strings{R"({"name":"level_1","status":"start"})", R"({"name":"level_1","status":"fail"})",
                                            R"({"name":"level_1","status":"start"})"}));
    EXPECT_TRUE(run.Of("prefs").empty());
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Tutorial0"})", R"({"name":"Tutorial0"})"}));
}

// A rich player buys an upgrade step and switches haptics off on the start
// screen, then wins: the purchase and the switch are stored, and nothing
// pulses from then on, not even the win's coins.
TEST(ShippedGameTest, BuyingAnUpgradeAndSwitchingHapticsOffBeforeAWin) {
    const std::filesystem::path save = StoreWith({{"Coins", 100000}});
    GameRun run = Play("100 tap UpgradeButton\n110 tap HapticButton\n" + Replay("level-01-win.txt"), kWin + 487, save.string());
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("prefs"), (Strings{R"({"key":"Coins","value":99960})", R"({"key":"UpgradeElement","value":1})",
                                        R"({"key":"HapticEnabled","value":0})", R"({"key":"Level","value":1})",
                                        R"({"key":"Coins","value":100010})"}));
    EXPECT_EQ(run.FramesOf("prefs").front(), 101) << "the click lands on the release";
    // The switch's first frame with haptics on pulses once; after the switch, nothing.
    EXPECT_EQ(run.Of("haptic"), (Strings{R"({"kind":"medium"})"}));
    EXPECT_TRUE(Between(run, "haptic", 110, kWin + 487).empty());
    EXPECT_EQ(run.Of("ui_state")[2], R"({"state":"Finish"})");
    // Taps on the start screen's buttons make no joystick.
    EXPECT_EQ(run.FramesOf("joystick").front(), 127) << "the replay's first press";
}

// Without the coins for it the shop's button is greyed, but a tap on it is
// still the interface's: it buys nothing and makes no joystick (the
// character aimed under the shop).
TEST(ShippedGameTest, ATapOnTheGreyedShopButtonBuysNothingAndMakesNoJoystick) {
    GameRun run = Play("100 tap UpgradeButton\n", 130);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.Of("prefs").empty());
    EXPECT_TRUE(run.Of("joystick").empty());
}

TEST(ShippedGameTest, StoredProgressIsPickedUpHapticsOffAndPastTheTutorials) {
    const std::filesystem::path save = StoreWith({{"Level", 4}});
    std::filesystem::create_directories(test::TestSettingsFile().parent_path());
    std::ofstream(test::TestSettingsFile()) << "HapticEnabled=off\n";
    GameRun run = Play("120 tap StartButton\n200 down 270 600\n202 move 300 620\n260 up\n", 280, save.string());
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.Of("haptic").empty()) << "neither the start nor the shots pulse";
    EXPECT_GE(run.Of("joystick").size(), 2u);
    // Level number 4 with two tutorials and eighteen looping levels: looping entry 4, the fifth level.
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Level5"})"}));
    EXPECT_EQ(run.Of("analytics"), (Strings{R"({"name":"level_5","status":"start"})"}));
    EXPECT_TRUE(run.Of("prefs").empty());
}

// --level opens a level without touching the store: a loss retries it, a
// win goes on to the next level and raises the stored one to it, as any
// win does (a store further on keeps its level).
TEST(ShippedGameTest, AnOpenedLevelIsPlayedWithoutWritingItsNumber) {
    const std::filesystem::path save = StoreWith({{"Level", 4}});
    GameRun lost = Play(Replay("death.txt") + "450 tap RetryButton\n", 470, save.string(), "--level 1");
    ASSERT_EQ(lost.exitCode, 0);
    EXPECT_EQ(lost.Of("level"), (Strings{R"({"name":"Tutorial0"})", R"({"name":"Tutorial0"})"}));
    EXPECT_EQ(lost.Of("analytics"), (Strings{R"({"name":"level_1","status":"start"})", R"({"name":"level_1","status":"fail"})"}));
    EXPECT_TRUE(lost.Of("prefs").empty());

    GameRun won = Play(Replay("level-01-win.txt") + AfterWin(347, "tap ContinueButton"), kWin + 367, save.string(), "--level 1");
    ASSERT_EQ(won.exitCode, 0);
    EXPECT_EQ(won.Of("level"), (Strings{R"({"name":"Tutorial0"})", R"({"name":"Tutorial1"})"}));
    EXPECT_EQ(won.Of("prefs"), (Strings{R"({"key":"Level","value":4})", R"({"key":"Coins","value":50})"}));
}

// The colour row under the trophy road. A locked colour is bought by a tap
// when the coins reach its price (coins, the colours owned and the pick in
// one transaction) and refused when they do not; a drag along the row only
// scrolls it; none of it makes a joystick.
TEST(ShippedGameTest, TheColourRowSellsALockedSchemeRefusesOneTooDearAndScrollsOnADrag) {
    // Skin3 costs 200 and Skin1 100: 250 coins buy the first and leave too few for the second.
    // Skin2 sits at x 200 of the 540-wide screen, 315 pixels below the top.
    const std::filesystem::path save = StoreWith({{"Coins", 250}});
    GameRun run = Play("100 tap Skin3\n105 tap Skin1\n110 down 200 645\n112 move 150 645\n114 move 100 645\n116 up\n", 130, save.string());
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("prefs"), (Strings{R"({"key":"Coins","value":50})", R"({"key":"SkinsOwned","value":9})",
                                        R"({"key":"ColorScheme","value":3})"}));
    EXPECT_EQ(run.FramesOf("prefs"), (std::vector<int>{101, 101, 101}));
    EXPECT_EQ(Between(run, "sound", 100, 130), (Strings{R"({"name":"purchase"})", R"({"name":"refused"})"}));
    // A press on a locked colour gives no tick.
    EXPECT_EQ(run.Of("haptic"), (Strings{R"({"kind":"medium"})"})) << "the switch's start only";
    EXPECT_TRUE(run.Of("joystick").empty());
}

// A store from before colours were sold loads as it was: the level, the
// coins and the upgrade steps stand, the colour it wore stays its own (the
// colours owned are written with the first pick), and trophies already
// passed have given their colours.
TEST(ShippedGameTest, AnOlderStoreKeepsItsProgressAndTheColourItWore) {
    const std::filesystem::path save = StoreWith({{"Level", 8}, {"Coins", 120}, {"ColorScheme", 5}, {"UpgradeElement", 3}});
    GameRun run = Play("100 tap Skin0\n110 tap Skin5\n120 tap Skin2\n130 tap Skin7\n", 150, save.string());
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Level9"})"}));
    EXPECT_EQ(run.Of("prefs"), (Strings{R"({"key":"ColorScheme","value":0})", R"({"key":"SkinsOwned","value":32})",
                                        R"({"key":"ColorScheme","value":5})", R"({"key":"ColorScheme","value":2})"}))
        << "5 is still owned, 2 came with the first trophy, 7 (500 coins) is refused";
    EXPECT_EQ(Between(run, "sound", 130, 150), (Strings{R"({"name":"refused"})"}));
}

// SKINS puts on the next colour the player owns.
TEST(ShippedGameTest, TheSkinsButtonPutsOnTheNextOwnedScheme) {
    const std::filesystem::path save = StoreWith({{"SkinsOwned", (1 << 0) | (1 << 5)}, {"Level", 6}});
    GameRun run = Play("100 tap SkinButton\n110 tap SkinButton\n120 tap SkinButton\n", 130, save.string());
    ASSERT_EQ(run.exitCode, 0);
    // Owned: 0 (free), 2 (the first trophy, six levels won), 5 (bought).
    EXPECT_EQ(run.Of("prefs"), (Strings{R"({"key":"ColorScheme","value":2})", R"({"key":"ColorScheme","value":5})",
                                        R"({"key":"ColorScheme","value":0})"}));
    const Strings clickAndColour{R"({"name":"ui_press"})", R"({"name":"skin_pick"})"};
    EXPECT_EQ(Between(run, "sound", 100, 110), clickAndColour) << "the button's click, then the colour's own sound";
    EXPECT_EQ(Between(run, "sound", 110, 130).size(), 4u);
}

TEST(ShippedGameTest, HoldingThePointerShowsTheJoystickUntilRelease) {
    GameRun run = Play("120 tap StartButton\n200 down 270 240\n210 move 340 290\n260 up\n", 600);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("ui_state").back(), R"({"state":"ActionPhase"})");
    // The press on the start button is the button's; the press in play makes one.
    EXPECT_EQ(run.Of("joystick"), (Strings{R"({"state":"created"})", R"({"state":"destroyed"})"}));
    EXPECT_EQ(run.FramesOf("joystick"), (std::vector<int>{200, 260}));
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
