// kickback solve on two small levels built for the test in a copy of the
// game's content: a gap to cross to the finish, which the solver wins and
// whose written script wins again when replayed; and the same level with
// the finish sealed in a block, where the time runs out and nothing is
// written.
#include "app/game_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

namespace kb {
namespace {

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A start platform, a 3 m gap over a lethal floor, a landing with the
// finish; walls at both ends. `extra` adds children.
std::string GapLevel(const std::string& name, const std::string& extra) {
    auto block = [](const char* n, const char* at, const char* size, const char* more = "") {
        return std::string("  - name: ") + n + "\n    tag: Wall\n    layer: Level\n    position: " + at + "\n    scale: " + size +
               "\n    components:\n      - MeshRenderer: { mesh: box, material: floor_tutorial }\n      - BoxCollider\n" + more;
    };
    return "name: " + name +
           "\ncomponents:\n  - Level: { cameraToSpawn: level_camera, raycastTarget: \":RaycastTarget\" }\n  - RaycastTarget\n"
           "children:\n  - template: player\n    position: [-1.5, 0.05, 0]\n" +
           block("Start", "[-2, -3, 0]", "[6, 6, 6]") + block("Landing", "[7, -3, 0]", "[6, 6, 6]") +
           block("BackWall", "[-5.5, 4, 0]", "[1, 14, 6]") + block("EndWall", "[10.5, 4, 0]", "[1, 14, 6]") +
           block("PitFloor", "[2.5, -6.5, 0]", "[20, 1, 6]", "      - OnCollisionDamage\n") +
           "  - template: finish\n    position: [7.5, 0, 0]\n" + extra;
}

class SolveCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = test::TestTempFile("content");
        fs::remove_all(dir_);
        fs::copy(fs::path(KICKBACK_SOURCE_DIR) / "content", dir_, fs::copy_options::recursive);
        std::ofstream(dir_ / "templates" / "gap_level.yaml") << GapLevel("GapLevel", "");
        // The finish inside a solid block: nothing can reach its trigger.
        std::ofstream(dir_ / "templates" / "sealed_level.yaml")
            << GapLevel("SealedLevel", "  - name: Vault\n    tag: Wall\n    layer: Level\n    position: [7.5, 2, 0]\n"
                                       "    scale: [4, 6, 8]\n    components:\n      - BoxCollider\n");
        const fs::path game = dir_ / "scenes" / "game.yaml";
        std::string text = std::regex_replace(ReadAll(game), std::regex(R"(_listTutors: \[[^\]]*\])"),
                                              "_listTutors: [gap_level, sealed_level]");
        text = std::regex_replace(text, std::regex(R"(_listLevels: \[[^\]]*\])"), "_listLevels: []");
        std::ofstream(game) << text;
    }

    test::ProcessResult Solve(int level, int seconds, const fs::path& out) {
        return test::RunKickback("solve --level " + std::to_string(level) + " --seconds " + std::to_string(seconds) +
                                 " --jobs 4 --report --content " + dir_.string() + " --out " + out.string());
    }

    fs::path dir_;
};

TEST_F(SolveCommandTest, WinsTheGapAndTheScriptWinsWhenReplayed) {
    const fs::path out = test::TestTempFile("gap-win.txt");
    fs::remove(out);
    const test::ProcessResult r = Solve(1, 60, out);
    ASSERT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("solve: level 1: won on frame"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("survived to 10 s"), std::string::npos) << r.out;
    const std::string script = ReadAll(out);
    std::smatch m;
    ASSERT_TRUE(std::regex_search(script, m, std::regex(R"(win is reported on frame (\d+))"))) << script;
    const int frame = std::stoi(m[1]);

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

TEST_F(SolveCommandTest, ALevelPastTheLastIsABadCommandLine) {
    const test::ProcessResult r = Solve(3, 5, test::TestTempFile("none.txt"));
    EXPECT_EQ(r.exitCode, 2) << r.out;
    EXPECT_EQ(r.out.find("kickback: solve --level: "), 0u) << r.out;
}

} // namespace
} // namespace kb
