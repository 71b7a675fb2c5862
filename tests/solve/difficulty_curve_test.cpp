// The difficulty curve, measured with the human model, on small levels that
// differ only in their pit's floor, safe in one and lethal in the other:
// the lethal one reads as harder and its players die on the floor; the
// figures do not depend on the number of jobs; every script a player's hand
// plays keeps a person's limits and plays out as recorded; the chart is
// drawn; bad values of the curve's options are command-line errors.
#include "app/game_run.h"
#include "app/game_types.h"
#include "engine/renderer/png_file.h"
#include "solve/difficulty_curve.h"
#include "solve/hand_limits.h"
#include "solve/isolated_run.h"
#include "solve/scratch_state_dir.h"
#include "solve/test_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

namespace kb {
namespace {

namespace fs = std::filesystem;

// A row's curve cells: won of players, then the deaths by enemy, surface, fall, and out of time.
struct Curve {
    int won = -1, players = -1, enemy = -1, surface = -1, fall = -1, outOfTime = -1;
    bool hasMedian = false;
    bool operator==(const Curve&) const = default;
};

Curve CurveOf(const std::string& out, int level) {
    std::smatch m;
    const std::regex row("(^|\\n) *" + std::to_string(level) +
                         R"( +\S+ +\S+ +\S+ +(\d+)/(\d+) +(-|[\d.]+ s) +(\d+) +(\d+) +(\d+) +(\d+) +(\d+) )");
    if (!std::regex_search(out, m, row)) return {};
    return {std::stoi(m[2]), std::stoi(m[3]), std::stoi(m[5]), std::stoi(m[6]), std::stoi(m[7]), std::stoi(m[8]), m[4] != "-"};
}

class DifficultyCurveTest : public ::testing::Test {
protected:
    static constexpr float kGap = 6.f;

    void SetUp() override {
        dir_ = test::TestTempFile("content");
        test::WriteContentWithLevels(dir_, {{"safe_pit", test::GapLevel("SafePit", "", false, kGap)},
                                            {"lethal_pit", test::GapLevel("LethalPit", "", true, kGap)}});
        fs::remove_all(dir_ / "replays"); // the shipped levels' replays: these levels have none
    }
    test::ProcessResult Levels(const std::string& options) const {
        return test::RunKickback("levels --skip-missing --content " + dir_.string() + " " + options);
    }
    fs::path dir_;
};

TEST_F(DifficultyCurveTest, ALethalFloorOnTheWayReadsAsHarderAndIsDrawn) {
    const fs::path chart = test::TestTempFile("curve.png");
    fs::remove(chart);
    const test::ProcessResult r = Levels("--curve --jobs 3 --chart " + chart.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const Curve safe = CurveOf(r.out, 1), lethal = CurveOf(r.out, 2);
    EXPECT_EQ(safe.players, DifficultyCurve::kPlayers) << r.out;
    EXPECT_EQ(lethal.players, DifficultyCurve::kPlayers) << r.out;
    EXPECT_GT(safe.won, lethal.won) << r.out;
    EXPECT_TRUE(safe.hasMedian) << r.out;
    EXPECT_EQ(safe.surface, 0) << r.out;
    EXPECT_GT(lethal.surface, 0) << "the lethal floor kills: " << r.out;
    EXPECT_EQ(lethal.enemy, 0) << r.out;
    EXPECT_EQ(lethal.won + lethal.enemy + lethal.surface + lethal.fall + lethal.outOfTime, lethal.players)
        << "nothing else ends a game on this level: " << r.out;
    // A person sees where letting go leads: a plain gap to a wide landing
    // kills a few of them through the hand's slips, not most of them through
    // moves that end over the pit.
    EXPECT_GE(lethal.won, 40) << r.out;

    const std::optional<PngImage> png = ReadPngFile(chart.string());
    ASSERT_TRUE(png) << r.out;
    EXPECT_GE(png->width, 800);
    EXPECT_GE(png->height, 400);
    // The winners' green stands for the safe level's share, far more than the lethal one's.
    int green = 0, orange = 0;
    for (size_t i = 0; i + 3 < png->rgba.size(); i += 4) {
        const int R = png->rgba[i], G = png->rgba[i + 1], B = png->rgba[i + 2];
        green += std::abs(R - 0x2e) < 12 && std::abs(G - 0x9e) < 12 && std::abs(B - 0x4f) < 12;
        orange += std::abs(R - 0xf3) < 12 && std::abs(G - 0x9c) < 12 && std::abs(B - 0x33) < 12;
    }
    EXPECT_GT(green, 5000) << "the bars of the winners";
    EXPECT_GT(orange, 500) << "the lethal floor's part of the second bar";
}

// In this process, with fewer players and a shorter game, so the same
// curve can be measured twice.
TEST_F(DifficultyCurveTest, PlayersKeepAPersonsLimitsPlayWhatTheyRecordAndAreTheSameOnAnyNumberOfJobs) {
    ScratchStateDir scratch;
    RegisterGameTypes();
    const DifficultyCurve one = MeasureCurve({dir_, 2, 1, 12, 20.f});
    const DifficultyCurve three = MeasureCurve({dir_, 2, 3, 12, 20.f});
    ASSERT_TRUE(one.measured);
    ASSERT_EQ(one.games.size(), 12u);
    ASSERT_EQ(three.games.size(), one.games.size());
    EXPECT_EQ(three.frames, one.frames);
    for (size_t i = 0; i < one.games.size(); ++i) {
        const PlayerGame &a = one.games[i], &b = three.games[i];
        EXPECT_EQ(a.end, b.end) << "player " << i;
        EXPECT_EQ(a.seconds, b.seconds) << "player " << i;
        ASSERT_EQ(a.events.size(), b.events.size()) << "player " << i;
        for (size_t k = 0; k < a.events.size(); ++k) EXPECT_EQ(a.events[k].frame, b.events[k].frame) << "player " << i;
    }

    int presses = 0;
    for (size_t i = 0; i < one.games.size(); ++i) {
        const PlayerGame& g = one.games[i];
        // The start tap's press and release, then the hand's own.
        int64_t released = LevelRun::kStartFrame + 1, pressed = -1;
        for (size_t k = 0; k < g.events.size(); ++k) {
            const TimedPointerEvent& e = g.events[k];
            if (e.event.kind == PointerEvent::Kind::Down) {
                EXPECT_GE(e.frame - released, hand::kMinLift) << "player " << i << ", event " << k;
                pressed = e.frame;
                ++presses;
            } else if (e.event.kind == PointerEvent::Kind::Up) {
                // A win's entry into the finish ends the last press at once.
                if (!(g.end == PlayerEnd::Won && k + 1 == g.events.size())) {
                    EXPECT_GE(e.frame - pressed, hand::kMinPress) << "player " << i << ", event " << k;
                }
                released = e.frame;
            }
        }
        EXPECT_NE(g.end, PlayerEnd::Other) << "player " << i;
    }
    EXPECT_GT(presses, 12);

    // What a player's hand played is what its game was: played again as a
    // script, each game ends the same way.
    for (size_t i = 0; i < one.games.size(); i += 5) {
        const PlayerGame& g = one.games[i];
        const std::string text = std::to_string(LevelRun::kStartFrame) + " tap StartButton\n" + ScriptLines(g.events);
        std::string error;
        std::optional<InputScript> script = InputScript::Parse(text, "player", &error);
        ASSERT_TRUE(script) << error;
        const std::optional<LevelStatus> end = RunIsolated<LevelStatus>([&] { return LevelRun::PlayScript(dir_, 2, 1, *script); });
        ASSERT_TRUE(end);
        EXPECT_EQ(end->won, g.end == PlayerEnd::Won) << "player " << i;
        EXPECT_EQ(end->cause == DeathCause::Surface, g.end == PlayerEnd::Surface) << "player " << i;
    }
}

TEST_F(DifficultyCurveTest, WithoutTheOptionTheTableHasNoCurve) {
    const test::ProcessResult r = Levels("");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("human won"), std::string::npos) << r.out;
    EXPECT_EQ(CurveOf(r.out, 1), Curve{}) << r.out;
}

TEST_F(DifficultyCurveTest, BadCurveOptionsAreABadCommandLine) {
    for (const std::string& options :
         {std::string("--curve --jobs 0"), std::string("--curve --jobs two"), std::string("--curve --jobs 1.5"),
          std::string("--curve --jobs -3"), std::string("--jobs 2"), std::string("--chart c.png"),
          "--curve --chart " + (test::TestTempFile("no-such-folder") / "c.png").string()}) {
        const test::ProcessResult r = Levels(options);
        EXPECT_EQ(r.exitCode, 2) << options << "\n" << r.out;
        EXPECT_EQ(r.out.find("kickback: "), 0u) << options << "\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << options << "\n" << r.out;
    }
    EXPECT_NE(test::RunKickback("levels --help").out.find("--chart"), std::string::npos);
}

} // namespace
} // namespace kb
