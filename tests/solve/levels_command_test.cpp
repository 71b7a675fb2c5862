// kickback levels: the shipped winning replays each win their level, and
// the check fails on a level without a replay (unless told to skip those)
// and on a replay that does not win; the level table it prints from the
// content is the README's.
#include "app/game_run.h"
#include "solve/test_levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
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

// The lines of `text` that are rows of a Markdown table, from the first
// one after `after` to the end of that table.
std::string TableAfter(const std::string& text, const std::string& after) {
    std::istringstream lines(text.substr(std::min(text.size(), text.find(after))));
    std::string line, table;
    while (std::getline(lines, line)) {
        if (line.starts_with("|"))
            table += line + "\n";
        else if (!table.empty())
            break;
    }
    return table;
}

TEST(LevelsCommandTest, TheReadmesLevelTableIsTheOneTheContentGives) {
    const test::ProcessResult r = test::RunKickback("levels --skip-missing");
    const std::string printed = TableAfter(r.out, "levels: ");
    ASSERT_NE(printed.find("| 1 | `level_tutorial_0` |"), std::string::npos) << r.out;
    std::ifstream in(fs::path(KICKBACK_SOURCE_DIR) / "README.md");
    std::stringstream readme;
    readme << in.rdbuf();
    EXPECT_EQ(TableAfter(readme.str(), "## Levels"), printed)
        << "README.md's level table differs from `kickback levels`: paste the table it prints";
}

TEST(LevelsCommandTest, TheLevelTableReadsIdeaEnemiesAndLookFromTheLevels) {
    const fs::path dir = test::TestTempFile("content");
    test::WriteContentWithLevels(
        dir, {{"plain", test::GapLevel("Plain", "")},
              {"guarded", std::regex_replace(test::GapLevel("Guarded",
                                                            "  - template: env_dusk\n"
                                                            "  - { template: enemy, name: Enemy1, position: [8, 0, 0] }\n"
                                                            "  - { template: enemy, name: Enemy2, position: [9, 0, 0] }\n"),
                                             std::regex(R"(raycastTarget: ":RaycastTarget" \})"),
                                             R"(raycastTarget: ":RaycastTarget", idea: "two guards at dusk" })")}});
    const test::ProcessResult r = test::RunKickback("levels --skip-missing --content " + dir.string());
    EXPECT_EQ(TableAfter(r.out, "levels: "), "| # | template | idea | enemies | look |\n|---|---|---|---|---|\n"
                                            "| 1 | `plain` | - | 0 | - |\n"
                                            "| 2 | `guarded` | two guards at dusk | 2 | dusk |\n")
        << r.out;
}

} // namespace
} // namespace kb
