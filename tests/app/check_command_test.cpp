// `kickback check` on a copy of the game's content with one template
// spoiled: every rig reference the game cannot play without is reported
// with its file, line and column, and the check fails.
#include "run_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kb {
namespace {

namespace fs = std::filesystem;

struct Spoil {
    const char* what;
    const char* file;    ///< under templates/
    const char* before;  ///< text that must occur in the shipped file (its first occurrence is replaced)
    const char* after;
    const char* named;   ///< the word the fault line must carry
};

// Each after text is its before text with one reference or component cut out, and the second case
// cuts both the reference and the component it names. The third keeps the reference and removes
// only its target, so its fault wording differs from the "needs" messages.
const Spoil kSpoils[] = {
    {"the character's PlayerMovement without hips", "player.yaml", "      hips: \"#hips\"\n", "", "PlayerMovement needs \"hips\""},
    {"a level without its Level's raycastTarget nor a RaycastTarget", "level_base.yaml",
     "  - Level: { cameraToSpawn: level_camera, raycastTarget: \":RaycastTarget\" }\n  - RaycastTarget\n",
     "  - Level: { cameraToSpawn: level_camera }\n", "Level needs \"raycastTarget\""},
    {"a level whose raycastTarget names a RaycastTarget it lacks", "level_base.yaml", "  - RaycastTarget\n", "",
     "has no RaycastTarget"},
    {"an enemy without hips", "enemy.yaml", "- EnemyActiveRagdollMovement: { hips: \"#hips\", torso",
     "- EnemyActiveRagdollMovement: { torso", "EnemyActiveRagdollMovement needs \"hips\""},
    {"an enemy without torso", "enemy.yaml", "- EnemyActiveRagdollMovement: { hips: \"#hips\", torso: \"#torso\", ",
     "- EnemyActiveRagdollMovement: { hips: \"#hips\", ", "EnemyActiveRagdollMovement needs \"torso\""},
    {"an enemy without anim", "enemy.yaml", "- EnemyActiveRagdollMovement: { hips: \"#hips\", torso: \"#torso\", anim: \"#anim\", ",
     "- EnemyActiveRagdollMovement: { hips: \"#hips\", torso: \"#torso\", ", "EnemyActiveRagdollMovement needs \"anim\""},
};

// A file that cannot be opened gives an empty string, which the search for the text to spoil then
// reports.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class CheckCommandTest : public ::testing::TestWithParam<Spoil> {
protected:
    CheckCommandTest() {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // For a parameterised test the name ends in a slash and an index, such as /0; the slash
        // becomes an underscore so that the path stays one folder. The process id keeps parallel
        // runs apart.
        dir_ = fs::path(::testing::TempDir()) /
               ("kickback_check_" + std::to_string(getpid()) + "_" + std::regex_replace(test, std::regex("[^A-Za-z0-9]"), "_"));
        fs::remove_all(dir_);
        fs::copy(fs::path(KICKBACK_SOURCE_DIR) / "content", dir_, fs::copy_options::recursive);
    }
    ~CheckCommandTest() override { fs::remove_all(dir_); }

    fs::path dir_;
};

TEST_P(CheckCommandTest, FailsAndPointsAtTheSpoiledLine) {
    const Spoil& s = GetParam();
    SCOPED_TRACE(s.what);
    const fs::path file = dir_ / "templates" / s.file;
    std::string text = ReadAll(file);
    const size_t at = text.find(s.before);
    // Stops the case here, because replace with npos would throw.
    ASSERT_NE(at, std::string::npos) << "the shipped " << s.file << " no longer has the text this case spoils";
    text.replace(at, std::string(s.before).size(), s.after);
    // The temporary stream closes at the end of this statement, so the text is written out before
    // the child process reads it.
    std::ofstream(file) << text;

    test::ProcessResult r = test::RunKickback("check " + dir_.string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // The path is escaped so that its dots match only dots: player.yaml becomes player\.yaml. Line
    // and column numbers must follow it, then the message.
    const std::regex located(std::regex_replace(file.string(), std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                             R"(:\d+:\d+: .*)");
    std::vector<std::string> lines;
    std::istringstream out(r.out);
    for (std::string line; std::getline(out, line);)
        if (std::regex_match(line, located) && line.find(s.named) != std::string::npos) lines.push_back(line);
    // Exactly one, so a fault that is missed and a fault that is reported twice both fail.
    EXPECT_EQ(lines.size(), 1u) << "no single line of " << s.file << " names " << s.named << ":\n" << r.out;
}

INSTANTIATE_TEST_SUITE_P(Spoiled, CheckCommandTest, ::testing::ValuesIn(kSpoils));

// The control for the cases above: an unspoiled copy must pass, so their failures come from the
// spoiled text and not from copying the folder.
TEST(CheckCommand, TheShippedContentCopyPasses) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("kickback_check_clean_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(KICKBACK_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
    test::ProcessResult r = test::RunKickback("check " + dir.string());
    EXPECT_EQ(r.exitCode, 0) << r.out;
    fs::remove_all(dir);
}

} // namespace
} // namespace kb
