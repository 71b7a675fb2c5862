// The shipped levels, each opened with --level N and played by the real
// binary on the shipped content: its winning replay wins it within 30 s of
// game time (a short level: a person takes two to four times as long), no single held direction wins it, and random play never
// crashes it, never shows a position that is not a number and never leaves
// the character falling below the level for more than two seconds.
#include "app/game_run.h"
#include "engine/core/template.h"
#include "game_test_context.h"
#include "flow/fall_limit.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace kb {
namespace {

using test::GameRun;

struct ShippedLevel {
    int number;            ///< as the title numbers it: 1 = the first tutorial
    const char* templateName;
    const char* rootName;  ///< the level event's name
};

constexpr ShippedLevel kLevels[] = {
    {1, "level_tutorial_0", "Tutorial0"}, {2, "level_tutorial_1", "Tutorial1"}, {3, "level_03", "Level3"},
    {4, "level_04", "Level4"},            {5, "level_05", "Level5"},            {6, "level_06", "Level6"},
    {7, "level_07", "Level7"},            {8, "level_08", "Level8"},            {9, "level_09", "Level9"},
    {10, "level_10", "Level10"},          {11, "level_11", "Level11"},          {12, "level_12", "Level12"},
    {13, "level_13", "Level13"},          {14, "level_14", "Level14"},          {15, "level_15", "Level15"},
    {16, "level_16", "Level16"},          {17, "level_17", "Level17"},          {18, "level_18", "Level18"},
    {19, "level_19", "Level19"},          {20, "level_20", "Level20"},
};

constexpr int kStartFrame = 120; ///< every script taps the start button here

std::string ReplayName(int number) {
    char name[32];
    std::snprintf(name, sizeof name, "level-%02d-win.txt", number);
    return name;
}

std::string ReplayPath(int number) {
    return (std::filesystem::path(KICKBACK_SOURCE_DIR) / "content" / "replays" / ReplayName(number)).string();
}

GameRun Play(int level, const std::string& script, int frames, int traceEvery = 10) {
    return test::RunGame("--headless --save :memory: --seed 1 --dt 0.0166667 --level " + std::to_string(level) +
                         " --frames " + std::to_string(frames) + " --trace-every " + std::to_string(traceEvery) +
                         " --input " + script);
}

int FirstFrameOf(const GameRun& run, const std::string& type, const std::string& status) {
    for (const auto& e : run.events)
        if (e["type"] == type && e.value("status", "") == status) return e["frame"];
    return -1;
}

float LowestSafeHeight(const char* templateName) {
    test::GameTestContext ctx;
    test::ShippedContent content{ctx.GetApp()};
    const Template* level = content.Find(templateName);
    if (!level) return 0.f;
    const FallLimit* limit = level->Root().GetBehaviour<FallLimit>();
    EXPECT_NE(limit, nullptr) << templateName << " has no fall limit";
    return limit ? limit->lowestSafeHeight : 0.f;
}

class ShippedLevelTest : public ::testing::TestWithParam<ShippedLevel> {};

TEST_P(ShippedLevelTest, ItsReplayWinsItIn4To30SecondsTheSameTwice) {
    const ShippedLevel level = GetParam();
    const GameRun run = Play(level.number, ReplayPath(level.number), kStartFrame + 32 * 60);
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_FALSE(run.Of("level").empty());
    EXPECT_EQ(run.Of("level").front(), std::string(R"({"name":")") + level.rootName + R"("})");
    const int start = FirstFrameOf(run, "analytics", "start");
    const int win = FirstFrameOf(run, "analytics", "complete");
    ASSERT_GT(start, 0);
    ASSERT_GT(win, 0) << ReplayName(level.number) << " does not win";
    EXPECT_EQ(FirstFrameOf(run, "analytics", "fail"), -1);
    EXPECT_TRUE(run.Of("time_scale").empty()) << "the character died on the way";
    // The threat arrows along the way: at most one per live enemy and one for
    // the finish, and somewhere on the way one of them shows; none over the
    // start screen before play, nor over the win screen after it.
    int playFrom = -1, playTo = kStartFrame + 32 * 60;
    for (const auto& e : run.events) {
        if (e["type"] != "ui_state") continue;
        if (e["state"] == "ActionPhase") playFrom = e["frame"];
        else if (playFrom >= 0 && e["frame"] > playFrom) playTo = std::min<int>(playTo, e["frame"]);
    }
    ASSERT_GT(playFrom, 0);
    int mostArrows = 0;
    for (const auto& e : run.events) {
        if (e["type"] != "sample" || !e.contains("arrows")) continue;
        const int frame = e["frame"], arrows = e["arrows"], alive = e["enemies_alive"];
        EXPECT_LE(arrows, alive + 1) << "frame " << frame;
        if (frame < playFrom || frame > playTo) {
            EXPECT_EQ(arrows, 0) << "frame " << frame << " is off play";
        }
        mostArrows = std::max(mostArrows, arrows);
    }
    EXPECT_GE(mostArrows, 1);
    const float seconds = (win - start) / 60.f;
    EXPECT_GE(seconds, 4.f);
    EXPECT_LE(seconds, 30.f);

    const GameRun again = Play(level.number, ReplayPath(level.number), kStartFrame + 32 * 60);
    ASSERT_EQ(again.events.size(), run.events.size());
    for (size_t i = 0; i < run.events.size(); ++i) ASSERT_EQ(again.events[i], run.events[i]) << "event " << i;
}

// Held from the start for 12 s, in each of eight directions (the body flies
// the other way): no level falls to one held direction.
TEST_P(ShippedLevelTest, NoSingleHeldDirectionWinsIt) {
    const ShippedLevel level = GetParam();
    for (int step = 0; step < 8; ++step) {
        const float angle = step * 3.14159265f / 4.f;
        const int dx = int(std::lround(30.f * std::cos(angle))), dy = int(std::lround(30.f * std::sin(angle)));
        const std::filesystem::path script = test::TestTempFile("hold_" + std::to_string(step) + ".txt");
        std::ofstream(script) << kStartFrame << " tap StartButton\n"
                              << kStartFrame + 60 << " down 270 600\n"
                              << kStartFrame + 64 << " move " << 270 + dx << ' ' << 600 + dy << '\n'
                              << kStartFrame + 60 + 720 << " up\n";
        const GameRun run = Play(level.number, script.string(), kStartFrame + 60 + 720 + 240, 30);
        ASSERT_EQ(run.exitCode, 0);
        EXPECT_EQ(FirstFrameOf(run, "analytics", "complete"), -1) << "holding aim " << dx << "," << dy << " wins";
    }
}

// Twenty short sessions of random presses, drags and releases, each from
// its own fixed seed.
TEST_P(ShippedLevelTest, RandomPlayStaysInsideTheLevel) {
    const ShippedLevel level = GetParam();
    const float lowest = LowestSafeHeight(level.templateName);
    constexpr int kSessions = 20, kFrames = 720, kEvery = 10;
    for (int session = 0; session < kSessions; ++session) {
        std::mt19937 rng(1000u * unsigned(level.number) + unsigned(session));
        auto uniform = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(rng); };
        const std::filesystem::path script = test::TestTempFile("random_" + std::to_string(session) + ".txt");
        {
            std::ofstream out(script);
            out << kStartFrame << " tap StartButton\n";
            for (int frame = kStartFrame + uniform(5, 60); frame < kFrames - 10;) {
                int x = uniform(40, 500), y = uniform(100, 860);
                out << frame << " down " << x << ' ' << y << '\n';
                const int held = uniform(5, 150);
                for (int t = uniform(1, 10); t < held; t += uniform(2, 20))
                    out << frame + t << " move " << x + uniform(-90, 90) << ' ' << y + uniform(-90, 90) << '\n';
                out << frame + held << " up\n";
                frame += held + uniform(1, 90);
            }
        }
        SCOPED_TRACE("session " + std::to_string(session));
        const GameRun run = Play(level.number, script.string(), kFrames, kEvery);
        ASSERT_EQ(run.exitCode, 0);
        // Falling: below the lowest safe height and still going down. A body
        // lying on a pit's floor is not falling; and nothing ever sinks much
        // further than the depth at which the fall limit holds it.
        int falling = 0, samples = 0;
        float lastY = 0.f;
        for (const auto& e : run.events) {
            if (e["type"] != "sample" || !e["hips"].is_array()) continue;
            ++samples;
            for (const auto& v : e["hips"]) ASSERT_TRUE(v.is_number() && std::isfinite(v.get<double>())) << e.dump();
            const float y = e["hips"][1];
            falling = y < lowest && y < lastY - 0.05f ? falling + 1 : 0;
            lastY = y;
            ASSERT_LE(falling * kEvery, 120) << "falling below the level for over 2 s: " << e.dump();
            ASSERT_GT(y, lowest - FallLimit::kHoldDepth - 3.f) << e.dump();
        }
        EXPECT_GT(samples, kFrames / kEvery / 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Levels, ShippedLevelTest, ::testing::ValuesIn(kLevels),
                         [](const auto& info) { return std::string(info.param.rootName); });

} // namespace
} // namespace kb
