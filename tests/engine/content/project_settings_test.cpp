/*
 * Feeds YAML text to ProjectSettings::Read and checks the values it returns or the faults it
 * collects. Read hands back a settings object either way, so a caller learns of bad input only
 * through the Diagnostics it passed in. Full, empty and list-form inputs have tests of their own,
 * while a table of bad inputs runs through one parameterized test that compares position and
 * wording. The last test loads scenes through ContentTestEnv to show that the settings limit which
 * tags and layers objects may use.
 */
#include "content_test_env.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(ProjectSettingsTest, ReadsEveryKey) {
    Diagnostics faults;
    ProjectSettings s = ProjectSettings::Read(R"(layers:
  0: Default
  2: Ignore Raycast
  8: Player
  9: Bullet
  31: Last
ignoreCollisions:
  - [Player, Bullet]
  - [Bullet, Bullet]
tags: [Untagged, Player, Enemy, Wall]
fixedStep: 0.01
gravity: [0, -20, 0]
solverIterations: 12
queriesHitTriggers: false
)",
                                              "settings.yaml", faults);
    // The streamed text is evaluated only when the expectation fails, so front() is not called on
    // an empty list.
    EXPECT_TRUE(faults.Empty()) << faults.All().front().Format();
    EXPECT_EQ(s.LayerIndex("Default"), 0);
    EXPECT_EQ(s.LayerIndex("Ignore Raycast"), ProjectSettings::kIgnoreRaycastLayer);
    EXPECT_EQ(s.LayerIndex("Player"), 8);
    EXPECT_EQ(s.LayerIndex("Last"), 31);
    EXPECT_EQ(s.LayerIndex("Water"), -1);
    // The single pair [Player, Bullet] must clear both orders of 8 and 9. [Bullet, Bullet] stops a
    // layer from hitting itself, while 8 with 8 is not listed and still collides.
    EXPECT_FALSE(s.LayersCollide(8, 9));
    EXPECT_FALSE(s.LayersCollide(9, 8)) << "the matrix is symmetric";
    EXPECT_FALSE(s.LayersCollide(9, 9));
    EXPECT_TRUE(s.LayersCollide(8, 8));
    EXPECT_TRUE(s.LayersCollide(0, 9));
    EXPECT_EQ(s.tags, (std::vector<std::string>{"Untagged", "Player", "Enemy", "Wall"}));
    EXPECT_EQ(s.fixedStep, 0.01f);
    EXPECT_EQ(s.gravity, Vec3(0, -20, 0));
    EXPECT_EQ(s.solverIterations, 12);
    EXPECT_FALSE(s.queriesHitTriggers);
    // Bit n of the mask stands for layer n: 1u << 2 is 4 and must be clear for Ignore Raycast, 1u
    // << 8 is 256 and must be set for Player.
    EXPECT_EQ(s.DefaultCastMask() & (1u << 2), 0u);
    EXPECT_EQ(s.DefaultCastMask() & (1u << 8), 1u << 8);
}

TEST(ProjectSettingsTest, AnEmptyFileGivesTheDefaults) {
    Diagnostics faults;
    ProjectSettings s = ProjectSettings::Read("", "settings.yaml", faults);
    EXPECT_TRUE(faults.Empty());
    EXPECT_EQ(s.layers[0], "Default");
    EXPECT_EQ(s.layers[2], "Ignore Raycast");
    EXPECT_EQ(s.tags, (std::vector<std::string>{"Untagged"}));
    EXPECT_EQ(s.fixedStep, 0.02f);
    EXPECT_EQ(s.gravity, Vec3(0, -9.81f, 0));
    EXPECT_EQ(s.solverIterations, 10);
    EXPECT_TRUE(s.queriesHitTriggers);
    EXPECT_TRUE(s.LayersCollide(0, 31));
}

TEST(ProjectSettingsTest, TakesLayersAsAList) {
    Diagnostics faults;
    // In list form the position is the layer index. The quoted empty entry holds slot 3 open, so
    // Water lands on 4 and not on 3.
    ProjectSettings s = ProjectSettings::Read("layers: [Default, TransparentFX, Ignore Raycast, \"\", Water]\n", "settings.yaml", faults);
    EXPECT_TRUE(faults.Empty());
    EXPECT_EQ(s.LayerIndex("TransparentFX"), 1);
    EXPECT_EQ(s.layers[3], "");
    EXPECT_EQ(s.LayerIndex("Water"), 4);
}

struct SettingsFaultCase {
    const char* name;
    const char* text;
    std::vector<std::string> faults;
};

// Lines and columns count from 1 and point at the offending token, not at its key's line start: in
// "layers: {32: Extra}" nine characters precede the 32, so the fault sits at 1:10. A duplicate is
// reported where it appears the second time.
const SettingsFaultCase kSettingsCases[] = {
    {"RenamedIgnoreRaycast", "layers: {2: Raycasts}\n", {"1:13: layer 2 is \"Ignore Raycast\": the default ray-cast mask leaves it out"}},
    {"LayerIndexOutOfRange", "layers: {32: Extra}\n", {"1:10: a layer index is 0 to 31, got \"32\""}},
    {"LayerNameTwice", "layers: {8: Player, 9: Player}\n", {"1:24: layer name \"Player\" is already layer 8"}},
    {"UnknownLayerInPair", "layers: {8: Player}\nignoreCollisions: [[Player, Enemy]]\n",
     {"2:29: unknown layer \"Enemy\" (name it under layers)"}},
    {"NotAPair", "ignoreCollisions: [[Default]]\n", {"1:20: expected a pair of layer names [a, b], got a list"}},
    {"TagTwice", "tags: [Player, Player]\n", {"1:16: tag \"Player\" is listed twice"}},
    {"TagNotText", "tags: [[Player]]\n", {"1:8: expected a tag name, got a list"}},
    {"FixedStepNotPositive", "fixedStep: 0\n", {"1:12: the fixed step must be from 0.001 to 0.1 seconds"}},
    {"FixedStepTiny", "fixedStep: 0.000000001\n", {"1:12: the fixed step must be from 0.001 to 0.1 seconds"}},
    {"FixedStepHuge", "fixedStep: 5\n", {"1:12: the fixed step must be from 0.001 to 0.1 seconds"}},
    {"Gravity", "gravity: down\n", {"1:10: expected a list of 3 numbers, got \"down\""}},
    {"SolverIterations", "solverIterations: 0\n", {"1:19: solver iterations must be from 1 to 100"}},
    {"SolverIterationsHuge", "solverIterations: 2000000000\n", {"1:19: solver iterations must be from 1 to 100"}},
    {"UnknownKey", "gravty: [0, -1, 0]\n", {"1:1: unknown settings key \"gravty\" (did you mean \"gravity\"?)"}},
    {"NotAMap", "[1, 2]\n", {"1:1: expected the settings as a map, got a list"}},
};

class SettingsFaultTest : public ::testing::TestWithParam<SettingsFaultCase> {};

TEST_P(SettingsFaultTest, ReportsLineColumnAndMessage) {
    Diagnostics faults;
    ProjectSettings::Read(GetParam().text, "settings.yaml", faults);
    std::vector<std::string> got;
    for (const Diagnostic& d : faults.Of("settings.yaml")) got.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message);
    EXPECT_EQ(got, GetParam().faults);
}

// The name of each case becomes part of the test name, so it must be unique and hold only letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsFaultTest, ::testing::ValuesIn(kSettingsCases),
                         [](const ::testing::TestParamInfo<SettingsFaultCase>& info) { return std::string(info.param.name); });

// Objects are checked against the settings they are read with.
TEST(ProjectSettingsTest, ObjectsMayUseOnlyTheSettingsTagsAndLayers) {
    ContentTestEnv env("layers: {0: Default, 2: Ignore Raycast, 12: Props}\ntags: [Loot]\n");
    env.Build();
    // Untagged is accepted although the settings list only Loot, so that tag need not be declared.
    EXPECT_TRUE(env.LoadScene("objects:\n  - {tag: Loot, layer: Props}\n  - {tag: Untagged, layer: Ignore Raycast}\n"));
    // The scene gets a name of its own so that its faults can be picked out by file below. Both
    // bad keys of the one object are reported, not just the first.
    EXPECT_FALSE(env.LoadScene("objects:\n  - {tag: Player, layer: Player}\n", "other"));
    EXPECT_EQ(env.FaultsOf("scenes/other.yaml"),
              (std::vector<std::string>{"2:11: unknown tag \"Player\" (tags are listed in settings.yaml)",
                                        "2:26: unknown layer \"Player\" (layers are named in settings.yaml)"}));
}

} // namespace
} // namespace kb
