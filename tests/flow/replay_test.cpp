// The shipped death replay (content/replays/death.txt) played by the real
// binary on the shipped content: it dies in the first level's first pit, and
// it plays out the same way every time. The winning replays of every level
// are played in shipped_levels_test.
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

constexpr int kDeathFrames = 600;

// The second level's winning replay as heard: every shot, the start tap and
// the win; no death. Played for as long as a shipped replay may take: the
// start tap on frame 120 and 60 s of play.
TEST(ReplayTest, AWinningReplayIsHeardShotForShot) {
    const GameRun run = test::RunGame("--headless --save :memory: --seed 1 --dt 0.0166667 --level 2 --frames 3720 --input " +
                                      ReplayPath("level-02-win.txt"));
    ASSERT_EQ(run.exitCode, 0);
    int jumps = 0;
    for (const auto& e : run.events) jumps += e["type"] == "log" && e["text"] == "Jump!!!";
    EXPECT_GE(jumps, 10);
    const Strings sounds = run.Of("sound");
    ASSERT_FALSE(sounds.empty());
    auto count = [&](const char* name) { return std::count(sounds.begin(), sounds.end(), std::string(R"({"name":")") + name + "\"}"); };
    EXPECT_EQ(count("shot"), jumps);
    EXPECT_EQ(sounds.front(), R"({"name":"ui_press"})");
    EXPECT_EQ(count("win"), 1);
    EXPECT_EQ(count("player_death") + count("lose"), 0);
}

TEST(ReplayTest, TheDeathReplayFallsIntoTheFirstPitAndLosesASecondLater) {
    const GameRun run = PlayReplay("death.txt", kDeathFrames);
    ASSERT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.Of("level"), (Strings{R"({"name":"Tutorial0"})"}));
    EXPECT_EQ(run.Of("time_scale"), (Strings{R"({"fixed_delta":0.009999999776482582,"value":0.5})"}));
    const int death = FirstFrameOf(run, "time_scale");
    ASSERT_GT(death, 121) << "dies in the action phase";
    EXPECT_EQ(run.Of("analytics"), (Strings{R"({"name":"level_1","status":"start"})", R"({"name":"level_1","status":"fail"})"}));
    // 0.5 s of game time at half speed: one second of real time, 60 frames.
    EXPECT_EQ(run.FramesOf("analytics").back(), death + 60);
    EXPECT_EQ(run.Of("ui_state").back(), R"({"state":"Lose"})");
    // A fall: the level's lowest safe height is 4.5 m down, and the pit's
    // floor, with its top 6 m down, stops the limp body.
    EXPECT_LT(HipsHeightAt(run, death), -4.f);
    EXPECT_GT(HipsHeightAt(run, kDeathFrames), -6.5f);
    const Strings sounds = run.Of("sound");
    auto deathSound = std::find(sounds.begin(), sounds.end(), R"({"name":"player_death"})");
    ASSERT_NE(deathSound, sounds.end());
    EXPECT_EQ(std::count(deathSound + 1, sounds.end(), R"({"name":"player_death"})"), 0) << "one death";
    EXPECT_EQ(std::count(deathSound, sounds.end(), R"({"name":"lose"})"), 1) << "the loss follows the death";
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), R"({"name":"win"})"), 0);
}

TEST(ReplayTest, TheDeathReplayPlaysTheSameTwice) {
    const GameRun first = PlayReplay("death.txt", kDeathFrames), second = PlayReplay("death.txt", kDeathFrames);
    ASSERT_EQ(first.exitCode, 0);
    ASSERT_EQ(second.exitCode, 0);
    ASSERT_EQ(first.events.size(), second.events.size());
    ASSERT_GT(first.events.size(), size_t(kDeathFrames)) << "a sample every frame at least";
    for (size_t i = 0; i < first.events.size(); ++i) ASSERT_EQ(first.events[i], second.events[i]) << "event " << i;
}

} // namespace
} // namespace kb
