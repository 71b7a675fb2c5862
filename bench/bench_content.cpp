/*
 * Builds a folder of symbolic links that mirrors the shipped content but swaps one template for
 * the benchmark arena. Directory runs Make once per process and keeps the outcome in statics, so a
 * later call repeats the first result, failure included, without trying again. Make learns which
 * template to swap by loading the real content through LevelTemplateName.
 */
#include "bench_content.h"

#include "app/game_types.h"
#include "session/level_count.h"
#include "engine/content/content.h"

#include <optional>
#include <system_error>
#include <vector>

namespace kb {
namespace {

namespace fs = std::filesystem;
const fs::path kContent = KICKBACK_SOURCE_DIR "/content";
const fs::path kBenchContent = KICKBACK_SOURCE_DIR "/bench/content";
constexpr int kArenaLevel = 2;

// The file stem of the template the game plays as `level` (1 = the first).
std::string LevelTemplateName(int level, std::string& error) {
    RegisterGameTypes();
    Content content;
    Diagnostics faults;
    if (!content.Load(kContent, faults)) {
        error = kContent.string() + ": the content has faults";
        return {};
    }
    const std::optional<std::vector<const Template*>> levels = LevelTemplates(content);
    // Levels count from 1, so level 2 reads index 1; a list that is too short and an empty slot
    // both count as a missing level.
    if (!levels || int(levels->size()) < level || !(*levels)[size_t(level - 1)]) {
        error = kContent.string() + ": no level " + std::to_string(level);
        return {};
    }
    return (*levels)[size_t(level - 1)]->Name();
}

} // namespace

const fs::path& BenchContent::Directory(std::string& error) {
    // The order of these statics matters: Make writes into the folder and the failure text, so
    // both must exist first.
    static BenchDir dir("kickback-bench-content");
    static std::string failure;
    static const bool made = Make(dir.Path(), failure);
    static const fs::path none;
    if (!made) error = failure;
    return made ? dir.Path() : none;
}

fs::path BenchContent::WinReplay() { return kBenchContent / "bench_arena_win.txt"; }

bool BenchContent::Make(const fs::path& into, std::string& error) {
    const std::string level = LevelTemplateName(kArenaLevel, error);
    if (level.empty()) return false;
    const fs::path replaced = kContent / "templates" / (level + ".yaml");
    std::error_code ec;
    // The loop below finds the template by its path. Were it stored under another file name,
    // nothing would match and the shipped level would be measured instead.
    if (!fs::is_regular_file(replaced, ec)) {
        error = replaced.string() + ": the second level's template is not in this file";
        return false;
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(kContent, ec)) {
        // The templates folder must be a real one: through a link to it, the new entries would
        // land in the shipped content.
        if (entry.path().filename() != "templates") fs::create_symlink(entry.path(), into / entry.path().filename(), ec);
        if (ec) break;
    }
    fs::create_directory(into / "templates", ec);
    if (!ec)
        for (const fs::directory_entry& entry : fs::directory_iterator(kContent / "templates", ec)) {
            const fs::path link = into / "templates" / entry.path().filename();
            // The link keeps the replaced template's file name; only its target changes.
            fs::create_symlink(entry.path() == replaced ? kBenchContent / "bench_arena.yaml" : entry.path(), link, ec);
            if (ec) break;
        }
    if (ec) error = into.string() + ": " + ec.message();
    return !ec;
}

} // namespace kb
