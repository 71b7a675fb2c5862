// `cmake --install` lays the game out under a prefix: the binary in bin/,
// the content under share/kickback/, a desktop entry, icons, metainfo and
// a man page; the installed binary finds its content there by itself.
#include "app/game_run.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace kb {
namespace {

TEST(InstallTest, TheInstalledGameFindsItsContentWithoutBeingTold) {
    const std::filesystem::path prefix = test::TestTempFile("prefix");
    std::filesystem::remove_all(prefix);
    const std::filesystem::path build = std::filesystem::path(KICKBACK_BINARY).parent_path();
    const std::string install = "cmake --install " + build.string() + " --prefix " + prefix.string() + " > /dev/null";
    ASSERT_EQ(std::system(install.c_str()), 0) << install;
    for (const char* file : {"bin/kickback", "share/kickback/content/settings.yaml", "share/kickback/content/scenes/game.yaml",
                             "share/applications/io.github.kickback.Kickback.desktop",
                             "share/metainfo/io.github.kickback.Kickback.metainfo.xml", "share/man/man6/kickback.6",
                             "share/doc/kickback/copyright", "share/icons/hicolor/scalable/apps/kickback.svg",
                             "share/icons/hicolor/16x16/apps/kickback.png", "share/icons/hicolor/512x512/apps/kickback.png"})
        EXPECT_TRUE(std::filesystem::is_regular_file(prefix / file)) << file;

    // A stray content folder beside the binary is never read: only share/kickback/content is the game's.
    std::filesystem::create_directories(prefix / "bin" / "content");
    std::ofstream(prefix / "bin" / "content" / "settings.yaml") << "startScene: [not, a, scene\n";
    // Run from elsewhere, without --content and without a display.
    const std::string binary = (prefix / "bin" / "kickback").string();
    const std::string command = "cd / && env -u DISPLAY " + binary + " --headless --save :memory: --frames 130 --trace - 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe)) out.append(buf, n);
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 0) << out;
    bool gameOpened = false;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("{")) {
            const nlohmann::json e = nlohmann::json::parse(line);
            gameOpened = gameOpened || (e["type"] == "scene" && e["name"] == "game");
        }
    EXPECT_TRUE(gameOpened) << out.substr(0, 2000);
}

} // namespace
} // namespace kb
