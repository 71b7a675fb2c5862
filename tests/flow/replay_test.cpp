// The shipped replays (content/replays) played by the real binary on the
// shipped content: the win replay wins the first level, the death replay
// dies there on an enemy, and a replay always plays out the same way.
#include "app/game_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace kb {
namespace {

using test::GameRun;
using Strings = std::vector<std::string>;

std::string ReplayPath(const std::string& name) {
    return (std::filesystem::path(KICKBACK_SOURCE_DIR) / "content" / "replays" / name).string();
}

GameRun PlayReplay(const std::string& name, int frames) {
    return test::RunGame("--headless --save :memory: --seed 1 --dt 0.0166667 --frames " + std::to_string(frames) +
                         " --trace-every 1 --input " + ReplayPath(name));
}

// The frame of the first event of `type`, or -1.
int FirstFrameOf(const GameRun& run, const std::string& type) {
    const std::vector<int> frames = run.FramesOf(type);
    return frames.empty() ? -1 : frames.front();
}

// The character's hips height in the last sample at or before `frame`.
float HipsHeightAt(const GameRun& run, int frame) {
    float y = 0.f;
    bool found = false;
    for (const auto& e : run.events)
        if (e["type"] == "sample" && e["frame"] <= frame && e["hips"].is_array()) {
            y = e["hips"][1];
            found = true;
        }
    EXPECT_TRUE(found) << "no hips sample up to frame " << frame;
    return y;
}

constexpr int kWinFrames = 1250;
constexpr int kDeathFrames = 950;

TEST(ReplayTest, TheWinReplayReachesTheFinishOfTheFirstLevel) {
    const GameRun run = PlayReplay("level-01-win.txt", kWinFrames);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Tutorial0"})"}));
    EXPECT_EQ(run.Of("analytics"),
              (Strings{R"({"name":"level_1","status":"start"})", R"({"name":"level_1","status":"complete"})"}));
    EXPECT_EQ(run.Of("ui_state"), (Strings{R"({"state":"Start"})", R"({"state":"ActionPhase"})", R"({"state":"Finish"})"}));
    // The level's coins are added to the fresh store's none.
    EXPECT_EQ(run.Of("prefs"), (Strings{R"({"key":"Level","value":1})", R"({"key":"Coins","value":50})"}));
    EXPECT_TRUE(run.Of("time_scale").empty()) << "the character never dies on the way";
    // Flown by recoil: the character fired its way there.
    int jumps = 0;
    for (const auto& e : run.events) jumps += e["type"] == "log" && e["text"] == "Jump!!!";
    EXPECT_GE(jumps, 10);
    // Every shot is heard, and so are the start tap, the hits, the kills (two
    // shot down, more may fall into pits) and the win.
    const Strings sounds = run.Of("sound");
    auto count = [&](const char* name) { return std::count(sounds.begin(), sounds.end(), std::string(R"({"name":")") + name + "\"}"); };
    EXPECT_EQ(count("shot"), jumps);
    EXPECT_EQ(sounds.front(), R"({"name":"ui_press"})");
    EXPECT_GE(count("hit"), 2);
    EXPECT_GE(count("enemy_death"), 2);
    EXPECT_EQ(count("win"), 1);
    EXPECT_EQ(count("player_death") + count("lose"), 0);
}

// The arrows in the win replay: at frame 850 the character is high above
// the landing, the finish about 20 m away and off the screen, so its arrow
// shows; from frame 1020 the character is down by the finish, which is on
// the screen, and no arrow shows. A dead enemy's arrow never shows: at
// most one arrow per live enemy and one for the finish.
TEST(ReplayTest, TheWinReplaysArrowsPointAtTheFinishWhileItIsOffScreenAndNeverAtTheDead) {
    const GameRun run = PlayReplay("level-01-win.txt", kWinFrames);
    ASSERT_EQ(run.exitCode, 0);
    int samples = 0;
    for (const auto& e : run.events) {
        if (e["type"] != "sample") continue;
        ++samples;
        const int frame = e["frame"], arrows = e["arrows"], alive = e["enemies_alive"];
        EXPECT_LE(arrows, alive + 1) << "frame " << frame;
        if (frame == 850) {
            EXPECT_GE(arrows, 1);
        }
        if (frame >= 1020 && frame <= 1100) {
            EXPECT_EQ(arrows, 0) << "frame " << frame;
        }
    }
    EXPECT_GT(samples, kWinFrames / 2);
}

TEST(ReplayTest, TheDeathReplayDiesOnAnEnemyAndLosesASecondLater) {
    const GameRun run = PlayReplay("death.txt", kDeathFrames);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("time_scale"), (Strings{R"({"fixed_delta":0.009999999776482582,"value":0.5})"}));
    const int death = FirstFrameOf(run, "time_scale");
    ASSERT_GT(death, 121) << "dies in the action phase";
    EXPECT_EQ(run.Of("analytics"), (Strings{R"({"name":"level_1","status":"start"})", R"({"name":"level_1","status":"fail"})"}));
    // 0.5 s of game time at half speed: one second of real time, 60 frames.
    EXPECT_EQ(run.FramesOf("analytics").back(), death + 60);
    EXPECT_EQ(run.Of("ui_state").back(), R"({"state":"Lose"})");
    // Not a fall: the pits' lethal floor has its top at y -6, and a body
    // killed by it lies with its hips within a metre or so of it. This one
    // died up on a platform, where only an enemy can reach it.
    EXPECT_GT(HipsHeightAt(run, death), -2.f);
    const Strings sounds = run.Of("sound");
    auto deathSound = std::find(sounds.begin(), sounds.end(), R"({"name":"player_death"})");
    ASSERT_NE(deathSound, sounds.end());
    EXPECT_EQ(std::count(deathSound + 1, sounds.end(), R"({"name":"player_death"})"), 0) << "one death";
    EXPECT_EQ(std::count(deathSound, sounds.end(), R"({"name":"lose"})"), 1) << "the loss follows the death";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), R"({"name":"win"})"), 0);
}

TEST(ReplayTest, EachReplayPlaysTheSameTwice) {
    for (const auto& [name, frames] : {std::pair{"level-01-win.txt", kWinFrames}, std::pair{"death.txt", kDeathFrames}}) {
        SCOPED_TRACE(name);
        const GameRun first = PlayReplay(name, frames), second = PlayReplay(name, frames);
        ASSERT_EQ(first.exitCode, 0);
        ASSERT_EQ(second.exitCode, 0);
        ASSERT_EQ(first.events.size(), second.events.size());
        ASSERT_GT(first.events.size(), size_t(frames)) << "a sample every frame at least";
        for (size_t i = 0; i < first.events.size(); ++i) ASSERT_EQ(first.events[i], second.events[i]) << "event " << i;
    }
}

} // namespace
} // namespace kb
