// The layering check on the real tree and on copies of it with one include
// that runs against the layers: the engine's, a backend's, the game's.
#include "app/run_process.h"
#include "engine/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace kb {
namespace {

namespace fs = std::filesystem;

// The script run is the one in the source tree even when `root` is a copy, so a copy needs only
// its src/ folder. Exit code and printed report come back together, and the tests print the report
// when a check fails.
test::ProcessResult CheckLayering(const fs::path& root) {
    return test::RunCommand("python3 " + std::string(KICKBACK_SOURCE_DIR) + "/scripts/check-layering " + root.string());
}

/// A copy of the repository's src/ with `line` added to the end of `file`.
void CopyWithInclude(const TempDir& dir, const std::string& file, const std::string& line) {
    // Without the recursive option only the files directly in src/ would be copied, not its
    // folders. Keeping the name `src` in the copy lets `file` be written as a path from the
    // repository's root.
    fs::copy(fs::path(KICKBACK_SOURCE_DIR) / "src", dir / "src", fs::copy_options::recursive);
    // Append mode keeps the file's own includes, so the added line is the only difference from the
    // real tree. The temporary stream closes at the end of this statement, which puts the line on
    // disk before the script reads it.
    std::ofstream(dir / file, std::ios::app) << line << "\n";
}

// The expected rows include the padding of the report's first column, so a change of column width
// fails here as surely as a new dependency listed between the named ones.
TEST(CheckLayering, TheTreeHoldsItsLayersAndTheGraphIsPrinted) {
    test::ProcessResult r = CheckLayering(KICKBACK_SOURCE_DIR);
    EXPECT_EQ(r.exitCode, 0) << r.out;
    EXPECT_NE(r.out.find("engine/physics       -> engine/core, engine/math, engine/mesh, engine/physics_world"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("engine/math          -> (nothing)"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("Game graph"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("shared               -> (nothing)"), std::string::npos) << r.out;
}

struct BadInclude {
    // Becomes the last part of the test's name, so it may hold only letters, digits and
    // underscores, and no two cases may share it.
    const char* name;
    const char* file;
    const char* include;
    const char* fault;   ///< what the report must say
};

class CheckLayeringFault : public ::testing::TestWithParam<BadInclude> {};

// Each case gets a fresh copy of src/, so one case's bad include can't show up in another's
// report.
TEST_P(CheckLayeringFault, FailsNamingTheInclude) {
    const BadInclude& c = GetParam();
    TempDir dir;
    CopyWithInclude(dir, c.file, c.include);
    test::ProcessResult r = CheckLayering(dir.Path());
    EXPECT_EQ(r.exitCode, 1) << r.out;
    // Python also exits with 1 on an uncaught exception, so the heading is what tells a reported
    // fault from a script that crashed.
    EXPECT_NE(r.out.find("Layering broken:"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(c.fault), std::string::npos) << r.out;
}

// Each bad include is one line, yet the last case expects a cycle: camera -> props is added here,
// and the way back from props to camera has to be in the real tree already. If that dependency
// goes, the case needs another pair of folders.
INSTANTIATE_TEST_SUITE_P(
    Includes, CheckLayeringFault,
    ::testing::Values(
        BadInclude{"engine_includes_game", "src/engine/render/camera.cpp", "#include \"flow/game_manager.h\"",
                   "the engine includes game code \"flow/game_manager.h\" (engine/render -> flow)"},
        BadInclude{"core_includes_render", "src/engine/core/scene.cpp", "#include \"engine/render/camera.h\"",
                   "\"engine/render/camera.h\" (engine/core -> engine/render)"},
        BadInclude{"physics_includes_app", "src/engine/physics/mesh_collider.cpp", "#include \"engine/app/app.h\"",
                   "\"engine/app/app.h\" (engine/physics -> engine/app)"},
        BadInclude{"backend_includes_component", "src/engine/physics_world/physics_world.cpp", "#include \"engine/physics/body.h\"",
                   "a backend includes a scene header \"engine/physics/body.h\" (engine/physics_world -> engine/physics)"},
        BadInclude{"backend_includes_scene_model", "src/engine/renderer/gl_renderer.cpp", "#include \"engine/core/scene.h\"",
                   "a backend includes a scene header \"engine/core/scene.h\" (engine/renderer -> engine/core)"},
        BadInclude{"game_include_goes_up", "src/props/finish.cpp", "#include \"flow/game_manager.h\"",
                   "an include goes up the game's layers \"flow/game_manager.h\" (props, world -> flow, flow)"},
        BadInclude{"game_cycle_in_one_layer", "src/camera/camera_follow.cpp", "#include \"props/finish.h\"",
                   "a cycle between game folders: camera <-> props"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kb
