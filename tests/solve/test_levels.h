#pragma once
// Small levels built for the solver's tests, played from a copy of the
// game's content whose level list holds only them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace kb::test {

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

/// A start platform, a gap of `gap` metres over a floor (lethal unless
/// `lethalFloor` is false), a landing with the finish; walls at both ends.
/// `extra` adds children.
inline std::string GapLevel(const std::string& name, const std::string& extra, bool lethalFloor = true, float gap = 3.f) {
    auto block = [](const char* n, const std::string& at, const std::string& size, const char* more = "") {
        return std::string("  - name: ") + n + "\n    tag: Wall\n    layer: Level\n    position: " + at + "\n    scale: " + size +
               "\n    components:\n      - MeshRenderer: { mesh: box, material: floor_tutorial }\n      - BoxCollider\n" + more;
    };
    // The start platform's far edge is at x = 1; everything past the gap moves with it.
    auto at = [gap](float x, float y) { return "[" + std::to_string(x + gap) + ", " + std::to_string(y) + ", 0]"; };
    return "name: " + name +
           "\ncomponents:\n  - Level: { cameraToSpawn: level_camera, raycastTarget: \":RaycastTarget\" }\n  - RaycastTarget\n"
           "children:\n  - template: player\n    position: [-1.5, 0.05, 0]\n" +
           block("Start", "[-2, -3, 0]", "[6, 6, 6]") + block("Landing", at(4.f, -3.f), "[6, 6, 6]") +
           block("BackWall", "[-5.5, 4, 0]", "[1, 14, 6]") + block("EndWall", at(7.5f, 4.f), "[1, 14, 6]") +
           block("PitFloor", at(1.f - gap / 2.f, -6.5f), "[" + std::to_string(17.f + gap) + ", 1, 6]",
                 lethalFloor ? "      - OnCollisionDamage\n" : "") +
           "  - template: finish\n    position: " + at(4.5f, 0.f) + "\n" + extra;
}

/// Copies the game's content to `dir` (emptied first) with `levels` (a
/// template name and its text each) as its only levels, in order.
inline void WriteContentWithLevels(const std::filesystem::path& dir,
                                   const std::vector<std::pair<std::string, std::string>>& levels) {
    namespace fs = std::filesystem;
    fs::remove_all(dir);
    fs::copy(fs::path(KICKBACK_SOURCE_DIR) / "content", dir, fs::copy_options::recursive);
    std::string names;
    for (const auto& [name, text] : levels) {
        std::ofstream(dir / "templates" / (name + ".yaml")) << text;
        names += (names.empty() ? "" : ", ") + name;
    }
    const fs::path game = dir / "scenes" / "game.yaml";
    std::string text = std::regex_replace(ReadAll(game), std::regex(R"(_listTutors: \[[^\]]*\])"), "_listTutors: []");
    text = std::regex_replace(text, std::regex(R"(_listLevels: \[[^\]]*\])"), "_listLevels: [" + names + "]");
    std::ofstream(game) << text;
}

} // namespace kb::test
