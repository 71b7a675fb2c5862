// kickback solve on two small levels built for the test in a copy of the
// game's content: a gap to cross to the finish, which the solver wins with
// margin and a person's lifts and presses, and whose written script wins
// again when replayed; and the same level with the finish sealed in a
// block, where the time runs out and nothing is written.
#include "app/game_run.h"
#include "engine/input/input_script.h"
#include "solve/hand_limits.h"
#include "solve/test_levels.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace kb {
namespace {

namespace fs = std::filesystem;

class SolveCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::TestTempFile("content");
        // The finish inside a solid block: nothing can reach its trigger.
        test::WriteContentWithLevels(
            dir_, {{"gap_level", test::GapLevel("GapLevel", "")},
                   {"sealed_level", test::GapLevel("SealedLevel", "  - name: Vault\n    tag: Wall\n    layer: Level\n    position: [7.5, 2, 0]\n"
                                                                  "    scale: [4, 6, 8]\n    components:\n      - BoxCollider\n")}});
    }

    test::ProcessResult Solve(int level, int seconds, const fs::path& out, const std::string& more = "") {
        return test::RunKickback("solve --level " + std::to_string(level) + " --seconds " + std::to_string(seconds) +
                                 " --jobs 4 --report --content " + dir_.string() + " --out " + out.string() + more);
    }

    fs::path dir_;
};

TEST_F(SolveCommandTest, WinsTheGapWithMarginAsAPersonPlaysAndTheScriptWinsWhenReplayed) {
    const fs::path out = test::TestTempFile("gap-win.txt");
    fs::remove(out);
    const test::ProcessResult r = Solve(1, 60, out, " --margin");
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("solve: level 1: won on frame"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("survived to 10 s"), std::string::npos) << r.out;
    EXPECT_TRUE(std::regex_search(r.out, std::regex(R"(solve: level 1: margin: the written script: .* it wins in ([5-9]|10) of 10 draws)")))
        << r.out;
    const std::string script = test::ReadAll(out);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(script, m, std::regex(R"(win is reported on frame (\d+))"))) << script;
    const int frame = std::stoi(m[1]);
    EXPECT_NE(script.find("# Margin: "), std::string::npos) << script;

    // The finger is up for at least 6 frames between presses (and after the
    // start tap's release), and every press lasts as long.
    std::string error;
    const std::optional<InputScript> parsed = InputScript::Parse(script, "win", &error);
    ASSERT_TRUE(parsed) << error;
    int64_t released = -1, pressed = -1;
    int presses = 0;
    for (const ScriptEvent& e : parsed->Events()) {
        if (e.kind == ScriptEvent::Kind::Tap) released = e.frame + 1;
        if (e.kind == ScriptEvent::Kind::Down) {
            EXPECT_GE(e.frame - released, hand::kMinLift) << script;
            pressed = e.frame;
            ++presses;
        }
        if (e.kind == ScriptEvent::Kind::Up) {
            EXPECT_GE(e.frame - pressed, hand::kMinPress) << script;
            released = e.frame;
        }
    }
    EXPECT_GE(presses, 1) << script;

    for (int run = 0; run < 2; ++run) {
        const test::GameRun replay = test::RunGame("--headless --save :memory: --seed 1 --dt 0.0166667 --level 1 --content " +
                                                   dir_.string() + " --input " + out.string());
        ASSERT_EQ(replay.exitCode, 0);
        EXPECT_EQ(replay.Of("level"), (std::vector<std::string>{R"({"name":"GapLevel"})"}));
        ASSERT_EQ(replay.Of("analytics").size(), 2u);
        EXPECT_EQ(replay.Of("analytics")[1], R"({"name":"level_1","status":"complete"})");
        EXPECT_EQ(replay.FramesOf("analytics")[1], frame);
    }
}

TEST_F(SolveCommandTest, ASealedFinishRunsOutOfTimeAndWritesNothing) {
    const fs::path out = test::TestTempFile("sealed-win.txt");
    fs::remove(out);
    const test::ProcessResult r = Solve(2, 8, out);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find("solve: level 2: no win"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(out));
}

// Checked before the search: a win found after minutes was once lost to a missing folder.
TEST_F(SolveCommandTest, AnOutThatCannotBeWrittenIsABadCommandLine) {
    const test::ProcessResult r = Solve(1, 600, test::TestTempFile("no-such-folder") / "win.txt");
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(r.out.find("kickback: solve --out: cannot write "), 0u) << r.out;
    EXPECT_NE(r.out.find("there is no folder"), std::string::npos) << r.out;
}

TEST_F(SolveCommandTest, ALevelPastTheLastIsABadCommandLine) {
    const test::ProcessResult r = Solve(3, 5, test::TestTempFile("none.txt"));
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(r.out.find("kickback: solve --level: "), 0u) << r.out;
}

} // namespace
} // namespace kb
