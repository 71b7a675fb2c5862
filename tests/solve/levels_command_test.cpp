// kickback levels: the shipped winning replays each win their level, and
// the check fails on a level without a replay (unless told to skip those)
// and on a replay that does not win.
#include "app/game_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace kb {
namespace {

namespace fs = std::filesystem;

// Each table row for a level: "<level> <seconds> <shots> <killed>/<enemies> <won...>".
std::string RowOf(const std::string& out, int level) {
    std::smatch m;
    const std::regex row("(^|\\n) *" + std::to_string(level) + "  [^\\n]*");
    return std::regex_search(out, m, row) ? m.str() : "";
}

TEST(LevelsCommandTest, EveryShippedReplayWinsItsLevel) {
    const test::ProcessResult r = test::RunKickback("levels --skip-missing");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(RowOf(r.out, 1).find("yes"), std::string::npos) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(levels: \d+ of \d+ won by their replays)"))) << r.out;
}

TEST(LevelsCommandTest, AMissingReplayOrOneThatDiesFails) {
    const fs::path dir = test::TestTempFile("content");
    fs::remove_all(dir);
    fs::copy(fs::path(KICKBACK_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
    fs::remove(dir / "replays" / "level-02-win.txt");

    const test::ProcessResult strict = test::RunKickback("levels --content " + dir.string());
    EXPECT_EQ(strict.exitCode, 1) << strict.out;
    EXPECT_NE(RowOf(strict.out, 2).find("no replay"), std::string::npos) << strict.out;

    // The death replay of the first level, shipped as the first level's win.
    fs::copy_file(dir / "replays" / "death.txt", dir / "replays" / "level-01-win.txt", fs::copy_options::overwrite_existing);
    const test::ProcessResult died = test::RunKickback("levels --skip-missing --content " + dir.string());
    EXPECT_EQ(died.exitCode, 1) << died.out;
    EXPECT_NE(RowOf(died.out, 1).find("no (died"), std::string::npos) << died.out;
}

} // namespace
} // namespace kb
