// `kickback check` measures whether each level reads: on a copy of the
// game's content with one colour spoiled, the level that no longer reads is
// named with the thing to see, its material and what it vanishes against.
#include "app/run_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kb {
namespace {

namespace fs = std::filesystem;

// One text substitution in a content file. The null defaults matter: an entry left out of a
// Palette's initialiser has a null `file`, which marks it as nothing to do.
struct Edit {
    const char* file = nullptr;     ///< in the content folder; none: no edit
    const char* before = nullptr;   ///< its first occurrence is replaced
    const char* after = nullptr;
};

// One spoiled copy of the content and the complaint expected from it. A case with a single edit,
// such as the lethal pieces, leaves edits[1] at its defaults, and the test's loop passes over it.
struct Palette {
    const char* what;
    Edit edits[2];
    const char* named;   ///< a fault line must carry this
};

// Each `before` must match the shipped text exactly, spaces and quotes included, and be long
// enough that its first occurrence is the intended one. The `named` strings carry level numbers,
// names and skies, so renumbering the levels or changing their sky means updating them here.
const Palette kPalettes[] = {
    {"the night sky as light as the character, and the night's ink too",
     {{"materials.yaml", "_TopColor: \"#03050c\", _HorizonColor: \"#0a0f20\", _BottomColor: \"#0a0f20\"",
       "_TopColor: \"#2c5fbf\", _HorizonColor: \"#2c5fbf\", _BottomColor: \"#2c5fbf\""},
      {"templates/env_night.yaml", "outlineColor: \"#e4ecff\"", "outlineColor: \"#2c5fbf\""}},
     "level 8 (Level8, sky sky_night): the character (player) is"},
    {"an enemy's shirt the colour of the dusk rock, and the dusk's ink too",
     {{"materials.yaml", "  colors: { _Color: \"#c02a22\"", "  colors: { _Color: \"#f6d3b4\""},
      {"templates/env_dusk.yaml", "sunIntensity: 0.9 }", "sunIntensity: 0.9, outlineColor: \"#f6d3b4\" }"}},
     "level 4 (Level4, sky sky_dusk): an enemy (enemy) is"},
    {"the lethal pieces as pale as the day's floor", {{"materials.yaml", "  colors: { _Color: \"#b0103c\"", "  colors: { _Color: \"#e6e0d2\""}},
     "level 3 (Level3, sky sky): a lethal piece (hazard) is"},
    // The pale colour schemes read on a light palette by their ink alone.
    {"the day's ink as pale as its sky",
     {{"templates/env_day.yaml", "LightingSettings: { ambientMode: trilight, isFogEnabled: true }",
       "LightingSettings: { ambientMode: trilight, isFogEnabled: true, outlineColor: \"#e6f3fb\" }"}},
     "level 3 (Level3, sky sky): the character in colour scheme player_yellow is"},
    {"the day's scenery as dark as the hazards",
     {{"materials.yaml", "  colors: { _Color: \"#c0e5ca\" }", "  colors: { _Color: \"#b0103c\" }"}},
     "against Tree (prop_tree_day), needs 3:1"},
};

// A file that can't be opened gives an empty string, which the test then reports as text not
// found.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The process id keeps test processes running at the same time out of each other's folders. A
// leftover folder of the same name is cleared first, so no earlier edit survives into the new
// copy.
fs::path ContentCopy(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("kickback_contrast_" + std::to_string(getpid()) + "_" + name);
    fs::remove_all(dir);
    fs::copy(fs::path(KICKBACK_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
    return dir;
}

class ContrastCheckTest : public ::testing::TestWithParam<Palette> {};

TEST_P(ContrastCheckTest, APaletteMadeToFailIsNamed) {
    const Palette& p = GetParam();
    SCOPED_TRACE(p.what);
    const fs::path dir = ContentCopy(std::to_string(&p - kPalettes));
    // The file is read afresh for each edit, so two edits to one file would add up.
    for (const Edit& e : p.edits) {
        if (!e.file) continue;
        const fs::path file = dir / e.file;
        std::string text = ReadAll(file);
        const size_t at = text.find(e.before);
        // Stops before the check runs: with the text unspoiled, a pass or failure would say
        // nothing about this palette.
        ASSERT_NE(at, std::string::npos) << "the shipped " << e.file << " no longer has the text this case spoils";
        text.replace(at, std::string(e.before).size(), e.after);
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before kickback reads it.
        std::ofstream(file) << text;
    }

    test::ProcessResult r = test::RunKickback("check " + dir.string());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.out.find(p.named), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("needs 3:1"), std::string::npos) << r.out;
    // Reached even when an expectation above failed, since EXPECT doesn't return; only the ASSERT
    // in the loop leaves the copy behind.
    fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(Spoiled, ContrastCheckTest, ::testing::ValuesIn(kPalettes));

TEST(ContrastCheck, EveryShippedLevelReads) {
    test::ProcessResult r = test::RunKickback(std::string("check ") + KICKBACK_SOURCE_DIR + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.out;
    // Shows that contrast was reported at all; without it, the absence of faults below could pass
    // on output that measured nothing.
    EXPECT_NE(r.out.find("contrast:"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("needs 3:1"), std::string::npos) << r.out;
}

} // namespace
} // namespace kb
