// kickback levels --curve: the difficulty curve of two small levels that
// differ only in their pit's floor, safe in one and lethal in the other.
// The lethal one reads as harder; the figures do not depend on the number
// of jobs; bad values of the curve's options are command-line errors.
#include "app/game_run.h"
#include "solve/test_levels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>

namespace kb {
namespace {

namespace fs = std::filesystem;

// Alive at 10 s, at 20 s, won, of `players`.
struct Curve {
    int alive10 = -1, alive20 = -1, won = -1, players = -1;
    bool operator==(const Curve&) const = default;
};

// The curve cells of a level's row: "<level> <seconds> <shots> <killed> a/N b/N c/N <won>".
Curve CurveOf(const std::string& out, int level) {
    std::smatch m;
    const std::regex row("(^|\\n) *" + std::to_string(level) + R"( +\S+ +\S+ +\S+ +(\d+)/(\d+) +(\d+)/\d+ +(\d+)/\d+ )");
    if (!std::regex_search(out, m, row)) return {};
    return {std::stoi(m[2]), std::stoi(m[4]), std::stoi(m[5]), std::stoi(m[3])};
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

TEST_F(DifficultyCurveTest, ALethalFloorOnTheWayReadsAsHarderWithTheSameFiguresOnAnyNumberOfJobs) {
    // Both runs spread the players over several jobs, so that the test stays
    // short under the sanitizers; the split of players over jobs differs.
    const test::ProcessResult three = Levels("--curve --jobs 3");
    ASSERT_EQ(three.exitCode, 0) << three.out;
    const Curve safe = CurveOf(three.out, 1), lethal = CurveOf(three.out, 2);
    ASSERT_GT(safe.players, 0) << three.out;
    EXPECT_EQ(lethal.players, safe.players);
    EXPECT_GT(safe.alive10, lethal.alive10) << three.out;
    EXPECT_GE(safe.alive20, lethal.alive20) << three.out;
    EXPECT_GT(safe.won, lethal.won) << three.out;
    for (const Curve& c : {safe, lethal}) {
        EXPECT_GE(c.alive10, c.alive20) << three.out;
        EXPECT_GE(c.alive20, c.won) << three.out;
    }

    const test::ProcessResult two = Levels("--curve --jobs 2");
    ASSERT_EQ(two.exitCode, 0) << two.out;
    EXPECT_EQ(CurveOf(two.out, 1), safe) << two.out;
    EXPECT_EQ(CurveOf(two.out, 2), lethal) << two.out;
}

TEST_F(DifficultyCurveTest, WithoutTheOptionTheTableHasNoCurve) {
    const test::ProcessResult r = Levels("");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_EQ(r.out.find("alive 10 s"), std::string::npos) << r.out;
    EXPECT_EQ(CurveOf(r.out, 1), Curve{}) << r.out;
}

TEST_F(DifficultyCurveTest, BadCurveOptionsAreABadCommandLine) {
    for (const char* options : {"--curve --jobs 0", "--curve --jobs two", "--curve --jobs 1.5", "--curve --jobs -3", "--jobs 2"}) {
        const test::ProcessResult r = Levels(options);
        EXPECT_EQ(r.exitCode, 2) << options << "\n" << r.out;
        EXPECT_EQ(r.out.find("kickback: "), 0u) << options << "\n" << r.out;
        EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << options << "\n" << r.out;
    }
    EXPECT_NE(test::RunKickback("levels --help").out.find("--curve"), std::string::npos);
}

} // namespace
} // namespace kb
