// A content directory as the game reads it: `check`, `dump`, the scene
// registry, and where the directory is found.
#include "app/game_types.h"
#include "engine/content/content.h"
#include "engine/content/content_check.h"
#include "engine/content/content_dir.h"
#include "engine/content/text_file.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_registry.h"
#include "sample_behaviours.h"

#include <gtest/gtest.h>

#include <fstream>

#include <sstream>

#include <unistd.h>

namespace kb {
namespace {

// Gives each test a small faultless content directory of its own: settings, one template and one
// scene. Tests then add files or overwrite these to bring in the faults they look for.
class ContentDirTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterSampleBehaviours();
        // The process id and test name keep tests that run side by side out of each other's
        // directories. Leftovers under the same name are removed before anything is written.
        dir = std::filesystem::temp_directory_path() / ("kickback-content-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir / "scenes");
        std::filesystem::create_directories(dir / "templates");
        // The menu scene uses both the tag and the layer called Player, so settings that lack
        // either one make that scene faulty.
        Write("settings.yaml", "layers: {0: Default, 2: Ignore Raycast, 8: Player}\ntags: [Player]\n");
        // The component names its lamp by the child's id, so loading has to turn "#bulb" into the
        // child object.
        Write("templates/lamp.yaml", "name: Lamp\ncomponents:\n  - Beacon: {lamp: \"#bulb\"}\nchildren:\n  - {id: bulb, name: Bulb}\n");
        Write("scenes/menu.yaml", "objects:\n  - template: lamp\n    tag: Player\n  - name: Floor\n    layer: Player\n");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // The assertion returns from Write alone. A failed write is recorded as a failure, but the
    // calling test carries on.
    void Write(const std::string& file, const std::string& text) { ASSERT_TRUE(WriteTextFile(dir / file, text)); }
    // Messages carry the full path, so expected texts must be built from the temporary directory.
    std::string P(const std::string& file) const { return (dir / file).string(); }

    std::filesystem::path dir;
};

TEST_F(ContentDirTest, CheckPassesOnCleanContent) {
    std::ostringstream out;
    EXPECT_EQ(CheckContent(dir, out), 0);
    // A count of one takes the singular and zero takes the plural.
    EXPECT_EQ(out.str(), "content OK: 1 scene, 1 template, 0 clips, 0 controllers\n");
}

TEST_F(ContentDirTest, CheckPrintsEveryFaultOfEveryFileAndASummary) {
    // Replacing the settings also drops the Player layer, which is why menu.yaml shows up below
    // with a fault although its own text is unchanged.
    Write("settings.yaml", "tags: [Player]\nlayers: {2: Nope}\n");
    Write("templates/broken.yaml", "components:\n  - Nothing\n");
    Write("scenes/arena.yaml", "objects:\n  - template: broken\n  - tag: Enemy\n    position: [1]\n");
    std::ostringstream out;
    EXPECT_EQ(CheckContent(dir, out), 1);
    // Faults come sorted by file and then by line. Three in arena.yaml and one in each of the
    // other three files make six in four. The broken template's own fault is listed once, under
    // its file, and the scene using it gets a separate fault at the place of use.
    EXPECT_EQ(out.str(), P("scenes/arena.yaml") + ":2:15: template \"broken\" has faults\n" +
                             P("scenes/arena.yaml") + ":3:10: unknown tag \"Enemy\" (tags are listed in settings.yaml)\n" +
                             P("scenes/arena.yaml") + ":4:15: expected a list of 3 numbers, got a list\n" +
                             P("scenes/menu.yaml") + ":5:12: unknown layer \"Player\" (layers are named in settings.yaml)\n" +
                             P("settings.yaml") + ":2:13: layer 2 is \"Ignore Raycast\": the default ray-cast mask leaves it out\n" +
                             P("templates/broken.yaml") + ":2:5: unknown component type \"Nothing\"\n" +
                             "6 faults in 4 files (2 scenes, 2 templates, 0 clips, 0 controllers checked)\n");
}

TEST_F(ContentDirTest, CheckReportsAMissingDirectory) {
    std::ostringstream out;
    // A missing directory counts as one fault in one file, so the exit code is 1 as for any other
    // fault.
    EXPECT_EQ(CheckContent(dir / "nowhere", out), 1);
    EXPECT_EQ(out.str(), P("nowhere") + ": no content directory here\n1 fault in 1 file (0 scenes, 0 templates, 0 clips, 0 controllers checked)\n");
}

TEST_F(ContentDirTest, DumpPrintsTheSceneAsLoaded) {
    std::ostringstream out, errors;
    EXPECT_EQ(DumpScene(dir, "menu", out, errors), 0);
    EXPECT_EQ(errors.str(), "");
    // The dump shows the loaded result, not the source: the template is written out in full,
    // Beacon's unset fields appear with their values, and the id "bulb" has become the object name
    // "Bulb" in both the child and the reference to it.
    EXPECT_EQ(out.str(), R"(# scene menu as loaded
objects:
  - name: Lamp
    tag: Player
    components:
      - Beacon: {lamp: "#Bulb", period: 0.5, mode: blink, color: [1, 0.5, 0, 1]}
    children:
      - id: Bulb
        name: Bulb
  - name: Floor
    layer: Player
)");
}

TEST_F(ContentDirTest, DumpReportsAnUnknownOrFaultyScene) {
    std::ostringstream out, unknown;
    EXPECT_EQ(DumpScene(dir, "nowhere", out, unknown), 1);
    EXPECT_EQ(unknown.str(), "no scene named \"nowhere\" in " + P("scenes") + "\n");
    Write("scenes/bad.yaml", "objects:\n  - rotation: [1, 2]\n");
    std::ostringstream faulty;
    // Column 15 is where the value starts: four characters of indent and dash, then ten for
    // "rotation: ".
    EXPECT_EQ(DumpScene(dir, "bad", out, faulty), 1);
    EXPECT_EQ(out.str(), ""); // errors never go where the scene text goes
    EXPECT_EQ(faulty.str(), P("scenes/bad.yaml") + ":2:15: expected Euler angles [x, y, z] in degrees, got a list\n");
}

TEST_F(ContentDirTest, RegisteredScenesLoadIntoTheSceneOrLogTheirFaults) {
    Write("scenes/bad.yaml", "objects:\n  - name: A\n    active: maybe\n");
    Content content;
    Diagnostics faults;
    // Load succeeds even with a faulty scene present, and the scene is still listed by name. Its
    // faults are logged when it is asked for.
    ASSERT_TRUE(content.Load(dir, faults));
    EXPECT_EQ(content.SceneNames(), (std::vector<std::string>{"bad", "menu"}));
    SceneRegistry registry;
    content.RegisterScenes(registry);
    Scene scene;
    scene.SetRegistry(&registry);
    ASSERT_TRUE(scene.LoadScene("menu"));
    scene.RunFrame(0.02f);
    // Children count too: Lamp, its child Bulb, and Floor.
    ASSERT_EQ(scene.Objects().size(), 3u);
    const Beacon* beacon = scene.Find<Beacon>();
    ASSERT_TRUE(beacon);
    EXPECT_EQ(beacon->lampAtCreate, "Bulb");
    EXPECT_EQ(beacon->lamp.Get(), scene.FindObject("Bulb"));
    // The scene says "layer: Player", and the settings give that name the number 8.
    EXPECT_EQ(scene.FindObject("Floor")->Layer(), 8);

    std::vector<std::string> errors;
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    // True here does not mean the scene is sound; the failure shows in the log and in the empty
    // scene, both checked after a frame has run.
    ASSERT_TRUE(scene.LoadScene("bad"));
    scene.RunFrame(0.02f);
    EXPECT_EQ(errors, (std::vector<std::string>{P("scenes/bad.yaml") + ":3:13: expected true or false, got \"maybe\"",
                                                "scene \"bad\" failed to load"}));
    // The objects of the menu scene are gone as well, so a failed load does not leave the former
    // scene in place.
    EXPECT_TRUE(scene.Objects().empty()) << "nothing of a faulty scene is loaded";
}

TEST_F(ContentDirTest, FindsTheDirectoryGivenOrBesideTheExecutable) {
    std::string error;
    EXPECT_EQ(FindContentDir(dir, error), dir);
    // A directory given by name is taken or refused; there is no falling back to the one beside
    // the executable.
    EXPECT_FALSE(FindContentDir(dir / "nowhere", error));
    EXPECT_EQ(error, "--content " + P("nowhere") + ": no such directory");
    // The build links content/ beside every executable it makes.
    auto beside = FindContentDir({}, error);
    ASSERT_TRUE(beside) << error;
    EXPECT_EQ(*beside, ExecutableDir() / "content");
}

TEST_F(ContentDirTest, AnInstalledGameReadsOnlyShareKickbackContent) {
    // A prefix with a stray content/ beside the binary as well as its own.
    const std::filesystem::path prefix = dir / "prefix";
    // All three folders exist, so the answers below come from the order of preference and not from
    // a folder being absent.
    for (const char* folder : {"games/content", "bin/content", "share/kickback/content"})
        std::filesystem::create_directories(prefix / folder);
    EXPECT_EQ(LayoutContentDir(prefix / "games"), prefix / "share/kickback/content");
    EXPECT_EQ(LayoutContentDir(prefix / "bin"), prefix / "share/kickback/content");
    // A build folder is told by its CMake cache.
    std::ofstream(prefix / "bin" / "CMakeCache.txt") << "# a build\n";
    // The same folder gave the share path just above. Only the cache file is new, so its presence
    // alone changes the answer.
    EXPECT_EQ(LayoutContentDir(prefix / "bin"), prefix / "bin" / "content");
}

TEST(ShippedContentTest, PassesTheCheck) {
    // Must come before the check, because a component type that is not registered is reported as a
    // fault.
    RegisterGameTypes(); // the shipped scenes name the game's behaviours
    std::ostringstream out;
    // Reads the content in the source tree, and prints the full list of faults if there are any.
    EXPECT_EQ(CheckContent(std::filesystem::path(KICKBACK_SOURCE_DIR) / "content", out), 0) << out.str();
}

} // namespace
} // namespace kb
