/*
 * Loads a content directory and reports on it as text: one function lists the faults with a
 * summary, the other writes a single scene back out as it was read. Both return 0 on success and 1
 * on failure. Both go on after a failed Load, because the Content still holds what could be read.
 */
#include "engine/content/content_check.h"

#include "engine/content/content.h"
#include "engine/content/content_writer.h"

#include <fmt/format.h>

#include <algorithm>

namespace kb {
namespace {

// Sorts the caller's faults in place, which is why the parameter is not const.
void Print(Diagnostics& faults, std::ostream& out) {
    faults.Sort();
    for (const Diagnostic& d : faults.All()) out << d.Format() << '\n';
}

// 1 gives "1 scene", 0 and 2 give "0 scenes" and "2 scenes".
std::string Counted(size_t n, std::string_view what) { return fmt::format("{} {}{}", n, what, n == 1 ? "" : "s"); }

} // namespace

int CheckContent(const std::filesystem::path& dir, std::ostream& out) {
    Content content;
    Diagnostics faults;
    content.Load(dir, faults);
    content.CheckScenes(faults);
    Print(faults, out);
    std::vector<std::string> files;
    for (const Diagnostic& d : faults.All()) files.push_back(d.file);
    std::sort(files.begin(), files.end());
    // unique only drops neighbours that are equal, so the sort must come first: faults in a, b, a
    // become a, a, b and count as 2 files.
    const size_t badFiles = static_cast<size_t>(std::unique(files.begin(), files.end()) - files.begin());
    const std::string checked = fmt::format("{}, {}, {}, {}", Counted(content.SceneNames().size(), "scene"),
                                            Counted(content.Templates().Names().size(), "template"),
                                            Counted(content.Animations().ClipNames().size(), "clip"),
                                            Counted(content.Animations().ControllerNames().size(), "controller"));
    if (faults.Empty()) {
        out << "content OK: " << checked << '\n';
        return 0;
    }
    out << fmt::format("{} in {} ({} checked)\n", Counted(faults.Count(), "fault"), Counted(badFiles, "file"), checked);
    return 1;
}

int DumpScene(const std::filesystem::path& contentDir, std::string_view scene, std::ostream& out,
              std::ostream& errors) {
    Content content;
    Diagnostics faults;
    content.Load(contentDir, faults);
    const auto& names = content.SceneNames();
    if (std::find(names.begin(), names.end(), scene) == names.end()) {
        errors << fmt::format("no scene named \"{}\" in {}\n", scene, (contentDir / "scenes").string());
        return 1;
    }
    // Kept apart from the faults of Load, so a scene that reads well is written without mention of
    // faults elsewhere in the content.
    Diagnostics sceneFaults;
    std::unique_ptr<StoredScene> stored = content.LoadScene(scene, sceneFaults);
    if (!stored) {
        // The scene's own faults, plus those of the templates it may use.
        faults.Append(sceneFaults);
        Print(faults, errors);
        return 1;
    }
    ContentWriter writer(&content.Settings());
    writer.SetWriteDefaults(true);
    out << "# scene " << scene << " as loaded\n" << writer.SceneText(stored->Roots());
    return 0;
}

} // namespace kb
