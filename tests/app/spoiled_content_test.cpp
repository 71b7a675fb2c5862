// The game's own content, spoiled one way at a time as a careless edit or a
// broken checkout would: `kickback check` reports the fault with its file
// (and line and column where there is one) and fails, and the game refuses
// to start with the same line instead of running an empty or broken scene.
#include "app/run_process.h"
#include "engine/mesh/glb_builder.h"
#include "engine/mesh/glb_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

namespace kb {
namespace {

namespace fs = std::filesystem;

// Binary mode matters because models and sprites pass through here as well as YAML. A file that
// cannot be opened gives an empty string, not an error.
std::string ReadAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Creates the file or cuts an existing one to nothing first. The temporary stream closes at the
// end of the statement, so the bytes are written out before a child process reads them.
void WriteAll(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

// Goes through a string built from both ends of the byte vector, so zero bytes inside the model
// are kept.
void WriteModel(const fs::path& p, const test::GlbBuilder& model) {
    const std::vector<uint8_t> bytes = model.Bytes();
    WriteAll(p, std::string(bytes.begin(), bytes.end()));
}

// Replaces the first `before` in a file; the test fails if it is not there.
void Replace(const fs::path& file, const std::string& before, const std::string& after) {
    // The file is read afresh on each call, so several replacements in one file add up.
    std::string text = ReadAll(file);
    const size_t at = text.find(before);
    // On a miss this returns from Replace alone, with the file left as it was. The calling test
    // carries on, but is already marked as failed.
    ASSERT_NE(at, std::string::npos) << before << " not in " << file;
    WriteAll(file, text.replace(at, before.size(), after));
}

// One way to break the content and the fault expected for it. A new case needs nothing but another
// entry in the list at the end of the file.
struct Spoil {
    // Becomes part of the test's name and of its folder's name, so it must be unique in the list
    // and made of letters and digits.
    const char* name;
    // Gets the root of the copied content and changes files there. It returns void, so the ASSERT
    // macros can be used inside it.
    std::function<void(const fs::path& content)> spoil;
    // Searched for as a substring, so it may stop early where the rest of the wording does not
    // matter, as "scenes/game.yaml:5:1: " does after the position.
    std::string fault; ///< what the fault line says, after the content folder's path
};

// Gives each case its own full copy of the content. gtest builds a new fixture object for each
// parameter, so one case's damage cannot reach the next.
class SpoiledContent : public ::testing::TestWithParam<Spoil> {
protected:
    SpoiledContent() {
        // The process id keeps test processes running at the same time apart, and the case name
        // does the same for cases within one process.
        dir_ = fs::path(::testing::TempDir()) / ("kickback_spoiled_" + std::to_string(getpid()) + "_" + GetParam().name);
        // Process ids come round again, and fs::copy without an overwrite option fails on a file
        // that already exists, so a leftover folder has to go first.
        fs::remove_all(dir_);
        fs::copy(fs::path(KICKBACK_SOURCE_DIR) / "content", dir_, fs::copy_options::recursive);
    }
    // Runs after a failed case too, so the spoiled copy is not there to look at afterwards; the
    // output printed by the checks has to be enough.
    ~SpoiledContent() override { fs::remove_all(dir_); }
    fs::path dir_;
};

// Runs the binary three times on the same spoiled folder: the check command, a plain start and a
// start at a chosen level. The same fault text is looked for in each output, so the ways of
// loading cannot drift apart in what they report.
TEST_P(SpoiledContent, FailsTheCheckAndTheStartWithTheFault) {
    GetParam().spoil(dir_);
    // The full path is part of the expected text. For TabIndentation it is the copy's folder
    // followed by "/scenes/game.yaml:5:1: ", so a message with a shortened path would not match.
    const std::string fault = dir_.string() + "/" + GetParam().fault;
    // Some cases hold values that could keep a program busy without end. After 60 seconds timeout
    // stops the run and exits with 124, which fails the test instead of blocking it.
    test::ProcessResult check = test::RunKickback("check " + dir_.string(), "timeout 60");
    // Exactly 1 is asked for, not just any failure: a crash or a timeout ends with another code
    // and so does not pass for a reported fault.
    EXPECT_EQ(check.exitCode, 1) << check.out;
    EXPECT_NE(check.out.find(fault), std::string::npos) << check.out;
    // The frame limit ends the run by itself if the content is wrongly accepted; the exit code
    // then shows it.
    test::ProcessResult game =
        test::RunKickback("--headless --save :memory: --frames 120 --content " + dir_.string(), "timeout 60");
    EXPECT_EQ(game.exitCode, 1) << game.out;
    EXPECT_NE(game.out.find(fault), std::string::npos) << game.out;
    // Asked for a level, the game says the same and nothing about the level.
    test::ProcessResult level =
        test::RunKickback("--headless --save :memory: --frames 120 --level 4 --content " + dir_.string(), "timeout 60");
    EXPECT_EQ(level.exitCode, 1) << level.out;
    EXPECT_NE(level.out.find(fault), std::string::npos) << level.out;
    // The option's name must be absent from the output: a second complaint, that level 4 cannot be
    // found, would hide the real cause.
    EXPECT_EQ(level.out.find("--level"), std::string::npos) << level.out;
}

// A faulty material is reported once, at its own line: what names it is not
// reported again as naming an unknown material (with a "did you mean" of
// some other one).
TEST(SpoiledMaterial, IsOneFaultAndNoneWhereItIsNamed) {
    // A plain TEST has no fixture to make the copy, so it is made here and removed at the end by
    // hand.
    const fs::path dir = fs::path(::testing::TempDir()) / ("kickback_spoiled_material_" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::copy(fs::path(KICKBACK_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
    // The new text has as many line breaks as the old one, so later lines keep their numbers. The
    // search text includes the comment after player_teal, so rewording that comment in
    // materials.yaml breaks this test.
    Replace(dir / "materials.yaml", "player_teal:            # a colour scheme of the character (PlayerColorScheme)\n  shader: Lit\n  colors: { _Color: \"#2a9d8f\"",
            "player_teal:\n  shader: Lit\n  colors: { _Color: \"#2a9d8f\", _Foo: \"#000000\"");
    test::ProcessResult check = test::RunKickback("check " + dir.string(), "timeout 60");
    EXPECT_EQ(check.exitCode, 1) << check.out;
    // Column 32 is where _Foo starts: two spaces, "colors: { " up to column 12, "_Color: " up to
    // 20, the quoted colour from 21 to 29, then a comma and a space.
    EXPECT_NE(check.out.find(dir.string() + "/materials.yaml:81:32: Lit materials have no colour \"_Foo\""), std::string::npos) << check.out;
    // The total is what proves the point. player.yaml lists player_teal among its schemes, so a
    // fault reported there as well would raise both numbers.
    EXPECT_NE(check.out.find("1 fault in 1 file"), std::string::npos) << check.out;
    fs::remove_all(dir);
}

// Lines and columns in the expected texts count from 1 and belong to the content as it stands.
// Adding a line near the top of scenes/game.yaml, or lengthening a list there, shifts the
// positions expected by the cases further on. The function at the end names each test after its
// case, so a single one can be picked with a gtest filter.
INSTANTIATE_TEST_SUITE_P(
    Kickback, SpoiledContent,
    ::testing::Values(
        // Files the folder walk must not pass over (a loop once aborted the game).
        Spoil{"TemplateLinkLoop", [](const fs::path& d) { fs::create_symlink("loop.yaml", d / "templates/loop.yaml"); },
              "templates/loop.yaml: is a link loop"},
        Spoil{"TemplateLinkToNothing", [](const fs::path& d) { fs::create_symlink("gone", d / "templates/gone.yaml"); },
              "templates/gone.yaml: is a link to nothing"},
        Spoil{"FolderNamedLikeATemplate", [](const fs::path& d) { fs::create_directory(d / "templates/box.yaml"); },
              "templates/box.yaml: is a folder, not a content file"},
        Spoil{"TemplatesReplacedByAFile",
              [](const fs::path& d) {
                  // The folder has to go first, since a file cannot be created under a name that a
                  // folder holds.
                  fs::remove_all(d / "templates");
                  WriteAll(d / "templates", "x");
              },
              "templates: is not a folder"},
        Spoil{"NoScenesFolder", [](const fs::path& d) { fs::remove_all(d / "scenes"); },
              "scenes: the content needs this folder"},
        Spoil{"UnknownStartScene", [](const fs::path& d) { Replace(d / "settings.yaml", "startScene: startup", "startScene: nowhere"); },
              "settings.yaml: startScene: no scene named \"nowhere\""},
        // The game scene, loaded by name after the start-up scene.
        Spoil{"TabIndentation", [](const fs::path& d) { Replace(d / "scenes/game.yaml", "    name: Game", "\tname: Game"); },
              "scenes/game.yaml:5:1: "},
        Spoil{"ObjectsAMap", [](const fs::path& d) { WriteAll(d / "scenes/game.yaml", "objects:\n  a: 1\n"); },
              "scenes/game.yaml:2:3: expected a list of object entries"},
        Spoil{"UnknownLevel", [](const fs::path& d) { Replace(d / "scenes/game.yaml", "level_18]", "level_99]"); },
              "scenes/game.yaml:9:195: unknown template \"level_99\""},
        Spoil{"MissingObject", [](const fs::path& d) { Replace(d / "scenes/game.yaml", "\"#confetti\"", "\"#nothing\""); },
              "scenes/game.yaml:17:41: no object with id \"nothing\""},
        Spoil{"BinaryGameScene", [](const fs::path& d) { WriteAll(d / "scenes/game.yaml", std::string("\x01\xff\xfe\"\\q\x80", 7)); },
              "scenes/game.yaml:"},
        Spoil{"EmptyGameScene", [](const fs::path& d) { WriteAll(d / "scenes/game.yaml", ""); },
              "scenes/game.yaml: the scene file is empty"},
        Spoil{"EmptyTemplate", [](const fs::path& d) { WriteAll(d / "templates/env_dusk.yaml", "# nothing here yet\n"); },
              "templates/env_dusk.yaml: the template file is empty"},
        Spoil{"EmptyClip", [](const fs::path& d) { WriteAll(d / "clips/bullet_fly.yaml", ""); },
              "clips/bullet_fly.yaml: the file is empty"},
        Spoil{"UnknownMaterial",
              [](const fs::path& d) {
                  // The long search text pins the edit to the EnemyHealth entry. Column 64 is the
                  // value, not its key: the dash stands in column 3 and enemy_ded begins 61
                  // characters after it.
                  Replace(d / "templates/enemy.yaml", "- EnemyHealth: { health: 3, characterMat: \"#body\", deathMat: enemy_dead",
                          "- EnemyHealth: { health: 3, characterMat: \"#body\", deathMat: enemy_ded");
              },
              "templates/enemy.yaml:34:64: unknown material \"enemy_ded\""},
        // A material property the shader does not read, or one it cannot draw.
        Spoil{"MisspeltSkyColour",
              [](const fs::path& d) { Replace(d / "materials.yaml", "colors: { _TopColor: \"#b4dbf7\"", "colors: { _TopColr: \"#b4dbf7\""); },
              "materials.yaml:14:13: SkyGradient materials have no colour \"_TopColr\" (did you mean \"_TopColor\"?)"},
        Spoil{"SkyExponentOutOfRange", [](const fs::path& d) { Replace(d / "materials.yaml", "_Exponent: 0.8, _FarShape: 2, _MidShape: 0", "_Exponent: -1e30, _FarShape: 2, _MidShape: 0"); },
              "materials.yaml:16:24: -1e+30 is out of range: expected 0.01 to 100"},
        // Names the game resolves only as it builds or first draws a level.
        Spoil{"UnknownMesh",
              [](const fs::path& d) { Replace(d / "templates/block.yaml", "mesh: block, material: wall", "mesh: blok, material: wall"); },
              "templates/block.yaml:9:27: unknown mesh \"blok\" (did you mean \"block\"?)"},
        // A model file: gone, or spoiled so that it does not read. The fault is
        // where a template names it, with what is wrong with the file.
        Spoil{"MissingModel", [](const fs::path& d) { fs::remove(d / "meshes/block.glb"); },
              "templates/block.yaml:9:27: unknown mesh \"block\""},
        Spoil{"TruncatedModel",
              [](const fs::path& d) {
                  // The first half still holds the binary glTF header, whose length field gives
                  // the size of the whole file. The file is thus recognised as a model and found
                  // too short, unlike in ModelNotAModel, where the header itself is missing.
                  const std::string bytes = ReadAll(d / "meshes/spikes.glb");
                  WriteAll(d / "meshes/spikes.glb", bytes.substr(0, bytes.size() / 2));
              },
              "templates/hazard_block.yaml:10:27: mesh \"spikes\": spikes.glb: the file is cut short"},
        Spoil{"ModelIndexPastItsVertices",
              [](const fs::path& d) {
                  // The quad has 4 vertices, so its indices may run from 0 to 3. The one at
                  // position 4, counted from 0, becomes 9, and the message gives both numbers.
                  test::GlbBuilder quad = test::GlbBuilder::Quad();
                  quad.indices[4] = 9;
                  WriteModel(d / "meshes/spikes.glb", quad);
              },
              "templates/hazard_block.yaml:10:27: mesh \"spikes\": spikes.glb: mesh 0 primitive 0: index 4 is 9, past the primitive's 4 vertices"},
        Spoil{"ModelOverTheVertexLimit",
              [](const fs::path& d) {
                  // With the limit at 65536 the loop adds 65539 vertices, three too many.
                  test::GlbBuilder big;
                  for (std::size_t i = 0; i < GlbFile::kMaxVertices + 3; ++i) {
                      // The points repeat after six vertices: number 4 is (1, 1, 0), number 7 is
                      // (1, 0, 0). Their places do not matter here, but each position gets a
                      // normal, so the two arrays stay the same length and the count is what is at
                      // fault.
                      big.positions.insert(big.positions.end(), {static_cast<float>(i % 3), static_cast<float>(i / 3 % 2), 0.f});
                      big.normals.insert(big.normals.end(), {0.f, 0.f, 1.f});
                  }
                  // Written over a model that hazard_block.yaml already names, so no template has
                  // to change and the fault appears at that mention.
                  WriteModel(d / "meshes/spikes.glb", big);
              },
              "templates/hazard_block.yaml:10:27: mesh \"spikes\": spikes.glb: more than 65536 vertices"},
        Spoil{"ModelNotAModel", [](const fs::path& d) { WriteAll(d / "meshes/hero_head.glb", "{\"asset\": {}}"); },
              "templates/player.yaml:198:43: mesh \"hero_head\": hero_head.glb: not a binary glTF file"},
        Spoil{"UnknownRendererMaterial",
              [](const fs::path& d) { Replace(d / "templates/block.yaml", "mesh: block, material: wall", "mesh: block, material: wal"); },
              "templates/block.yaml:9:44: unknown material \"wal\""},
        Spoil{"UnknownSkyMaterial", [](const fs::path& d) { Replace(d / "scenes/game.yaml", "skyMaterial: sky", "skyMaterial: skyy"); },
              "scenes/game.yaml:57:24: unknown material \"skyy\""},
        // The first rock_dusk renderer of level 4 is its ground.
        Spoil{"SkyOnTheGround",
              [](const fs::path& d) { Replace(d / "templates/level_04.yaml", "{ material: rock_dusk }", "{ material: sky }"); },
              "templates/level_04.yaml:21:125: material \"sky\" is a SkyGradient material, which draws only as the sky"},
        Spoil{"GroundAsTheSky", [](const fs::path& d) { Replace(d / "scenes/game.yaml", "skyMaterial: sky", "skyMaterial: floor"); },
              "scenes/game.yaml:57:24: material \"floor\" is not a SkyGradient material, which a sky needs"},
        Spoil{"UnknownClickSound",
              [](const fs::path& d) { Replace(d / "scenes/game.yaml", "method: OnClickBtn }], clickSound: ui_press }", "method: OnClickBtn }], clickSound: ui_pres }"); },
              "scenes/game.yaml:141:108: unknown sound \"ui_pres\" (did you mean \"ui_press\"?)"},
        Spoil{"UnknownColourScheme",
              [](const fs::path& d) { Replace(d / "templates/player.yaml", "schemes: [player, player_teal", "schemes: [player, player_tel"); },
              "templates/player.yaml:27:25: unknown material \"player_tel\""},
        Spoil{"MissingSprite", [](const fs::path& d) { fs::remove(d / "sprites/arrow_enemy.png"); },
              "scenes/game.yaml:91:34: no PNG image at \"sprites/arrow_enemy.png\""},
        Spoil{"SpriteNotAnImage", [](const fs::path& d) { WriteAll(d / "sprites/arrow_enemy.png", "not a picture"); },
              "scenes/game.yaml:91:34: sprite \"sprites/arrow_enemy.png\": not a readable PNG image"},
        // A picture that starts right and then ends, and one too big to make.
        Spoil{"SpriteCutShort",
              [](const fs::path& d) { WriteAll(d / "sprites/arrow_enemy.png", ReadAll(d / "sprites/arrow_enemy.png").substr(0, 100)); },
              "scenes/game.yaml:91:34: sprite \"sprites/arrow_enemy.png\": not a readable PNG image"},
        Spoil{"SpriteOfAHugeSize",
              [](const fs::path& d) {
                  // The header's width and height (and its checksum, which the decoder reads past).
                  std::string png = ReadAll(d / "sprites/arrow_enemy.png");
                  // The length is given because the text starts with a zero byte; without it the
                  // string would end there and be empty. PNG stores numbers with the high byte
                  // first: 0x2328 is 35 * 256 + 40 = 9000, above the limit of 8192.
                  const std::string huge("\x00\x00\x23\x28\x00\x00\x23\x28", 8); // 9000 x 9000
                  // A PNG begins with 8 signature bytes, then 4 for the first chunk's length and 4
                  // for its type, so the width is at byte 16 and the height at 20. Eight bytes
                  // replace eight, and the rest of the file stays in place.
                  png.replace(16, 8, huge);
                  WriteAll(d / "sprites/arrow_enemy.png", png);
              },
              "scenes/game.yaml:91:34: sprite \"sprites/arrow_enemy.png\": the image is 9000x9000 pixels; at most 8192 a side"},
        // Values that once passed and then hung or aborted the game.
        Spoil{"TinyFixedStep", [](const fs::path& d) { Replace(d / "settings.yaml", "fixedStep: 0.02", "fixedStep: 0.000000001"); },
              "settings.yaml:21:12: the fixed step must be"},
        Spoil{"EndlessParticles",
              [](const fs::path& d) {
                  // The rate and the cap are both raised, from 2.5 to 1e9 and from 4 to
                  // 2000000000. The expected text stops after the line number, leaving the column
                  // and the wording open.
                  Replace(d / "templates/enemy.yaml", "rateOverTime: 2.5", "rateOverTime: 1e9");
                  Replace(d / "templates/enemy.yaml", "maxParticles: 4", "maxParticles: 2000000000");
              },
              "templates/enemy.yaml:145:"},
        Spoil{"EndlessSolver",
              [](const fs::path& d) { Replace(d / "templates/enemy.yaml", "solverIterations: 10", "solverIterations: 2000000000"); },
              "templates/enemy.yaml:32:45: 2000000000 is out of range: expected 1 to 100"},
        Spoil{"HugeMass", [](const fs::path& d) { Replace(d / "templates/enemy.yaml", "mass: 0.75", "mass: 1e12"); },
              "templates/enemy.yaml:43:"},
        // Templates of the wrong kind: a level as an enemy's arrow copied
        // arrows of its own enemies without end, the character as a bullet
        // copied characters whose deaths slowed time to nothing.
        Spoil{"LevelAsAnArrow", [](const fs::path& d) { Replace(d / "scenes/game.yaml", "arrowPref: arrow_enemy", "arrowPref: level_04"); },
              "scenes/game.yaml:80:40: template \"level_04\" has no ArrowEnemy on its root object"},
        Spoil{"CharacterAsABullet",
              [](const fs::path& d) { Replace(d / "templates/player.yaml", "bulletPref: [bullet_round", "bulletPref: [player"); },
              "templates/player.yaml:48:20: template \"player\" has no Bullet on its root object"},
        Spoil{"BlockAsTheJoystick", [](const fs::path& d) { Replace(d / "scenes/game.yaml", "joystickPref: joystick", "joystickPref: block"); },
              "scenes/game.yaml:47:47: template \"block\" has no Joystick active in it"},
        Spoil{"BlockAsALevel", [](const fs::path& d) { Replace(d / "scenes/game.yaml", "_listLevels: [level_19", "_listLevels: [block"); },
              "scenes/game.yaml:9:25: template \"block\" has no Level on its root object"},
        // Files that are no files: a folder opens and reads as empty.
        Spoil{"MaterialsAFolder",
              [](const fs::path& d) {
                  // The file is removed first because create_directory fails where a file has the
                  // name.
                  fs::remove(d / "materials.yaml");
                  fs::create_directory(d / "materials.yaml");
              },
              "materials.yaml: the materials file is a folder, not a content file"},
        Spoil{"MaterialsALinkToNothing",
              [](const fs::path& d) {
                  // The link's target is an absolute path inside the copy, and nothing creates a
                  // file there. As with the folder, the old file has to make room before the link
                  // can be made.
                  fs::remove(d / "materials.yaml");
                  fs::create_symlink(d / "gone.yaml", d / "materials.yaml");
              },
              "materials.yaml: the materials file is a link to nothing"},
        Spoil{"SettingsAFolder",
              [](const fs::path& d) {
                  // The same fault as for the materials, but the message has to speak of the
                  // settings file, so each file is tried by itself.
                  fs::remove(d / "settings.yaml");
                  fs::create_directory(d / "settings.yaml");
              },
              "settings.yaml: the settings file is a folder, not a content file"},
        // A game with nothing to play once the tutorials are done.
        Spoil{"NoLoopingLevels",
              [](const fs::path& d) {
                  Replace(d / "scenes/game.yaml", "_listLevels: [level_19, level_20, level_03, level_04, level_05, level_06, level_07, level_08, level_09, level_10, level_11, level_12, level_13, level_14, level_15, level_16, level_17, level_18]",
                          "_listLevels: []");
              },
              "scenes/game.yaml:9:24: LevelsContainer needs \"_listLevels\" (a required field)"},
        Spoil{"NoLevelsForTheGame",
              [](const fs::path& d) { Replace(d / "scenes/game.yaml", "_levelsContainer: \"#game:LevelsContainer\", ", ""); },
              "scenes/game.yaml:10:9: GameManager needs \"_levelsContainer\" (a required field)"},
        // Levels that could never be won.
        Spoil{"LevelWithoutAFinish", [](const fs::path& d) { Replace(d / "templates/level_04.yaml", "  - { template: finish, position: [40, 0, 0] }\n", ""); },
              "scenes/game.yaml:9:55: template \"level_04\" holds no Finish, which a Level needs"},
        Spoil{"LevelsWithoutTheCharacter", [](const fs::path& d) { Replace(d / "templates/level_base.yaml", "  - template: player\n", ""); },
              "scenes/game.yaml:8:25: template \"level_tutorial_0\" holds no active Player, which a Level needs"},
        Spoil{"LevelsWithAnInactiveCharacter",
              [](const fs::path& d) { Replace(d / "templates/level_base.yaml", "  - template: player\n", "  - template: player\n    active: false\n"); },
              "scenes/game.yaml:8:25: template \"level_tutorial_0\" holds no active Player, which a Level needs"},
        Spoil{"AnInactiveStick",
              [](const fs::path& d) { Replace(d / "templates/joystick.yaml", "  - name: Knob\n", "  - name: Knob\n    active: false\n"); },
              "scenes/game.yaml:47:47: template \"joystick\" has no Joystick active in it"},
        // Values that once left the player on a screen with no way on.
        Spoil{"CoinsThatNeverArrive",
              [](const fs::path& d) { Replace(d / "scenes/game.yaml", "_coinsSpeeds: [1500, 2200]", "_coinsSpeeds: [0, 0]"); },
              "scenes/game.yaml:596:29: 0 is out of range: expected 100 to 100000"},
        Spoil{"CoinSpeedsTheWrongWayRound",
              [](const fs::path& d) { Replace(d / "scenes/game.yaml", "_coinsSpeeds: [1500, 2200]", "_coinsSpeeds: [2200, 1500]"); },
              "scenes/game.yaml:596:29: the lowest coin speed 2200 is above the highest 1500"},
        Spoil{"NoWinScreen",
              [](const fs::path& d) {
                  // The line goes with its indentation and its line break, so the list around it
                  // is still valid YAML. What remains wrong is the number of views for Finish, 0
                  // where one is expected.
                  Replace(d / "scenes/game.yaml", "            - { title: Finish, uIState: Finish, activeElements: [\"#win\", \"#reward\", \"#trophyWon\", \"#coins\"] }\n", "");
              },
              "scenes/game.yaml:100:13: expected one view of the interface state Finish, got 0"}),

    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kb
