#include "engine/content/content_check.h"

#include "engine/content/content.h"
#include "engine/content/content_writer.h"

#include <fmt/format.h>

#include <algorithm>

namespace kb {
namespace {

void Print(Diagnostics& faults, std::ostream& out) {
    faults.Sort();
    for (const Diagnostic& d : faults.All()) out << d.Format() << '\n';
}

} // namespace

int CheckContent(const std::filesystem::path& dir, std::ostream& out) {
    Content content;
    Diagnostics faults;
    content.Load(dir, faults);
    for (const std::string& scene : content.SceneNames()) content.LoadScene(scene, faults);
    Print(faults, out);
    std::vector<std::string> files;
    for (const Diagnostic& d : faults.All()) files.push_back(d.file);
    std::sort(files.begin(), files.end());
    const size_t badFiles = static_cast<size_t>(std::unique(files.begin(), files.end()) - files.begin());
    const size_t templates = content.Templates().Names().size(), scenes = content.SceneNames().size();
    if (faults.Empty()) {
        out << fmt::format("content OK: {} scene{}, {} template{}\n", scenes, scenes == 1 ? "" : "s", templates, templates == 1 ? "" : "s");
        return 0;
    }
    out << fmt::format("{} fault{} in {} file{} ({} scene{}, {} template{} checked)\n", faults.Count(), faults.Count() == 1 ? "" : "s",
                       badFiles, badFiles == 1 ? "" : "s", scenes, scenes == 1 ? "" : "s", templates, templates == 1 ? "" : "s");
    return 1;
}

int DumpScene(const std::filesystem::path& contentDir, std::string_view scene, std::ostream& out) {
    Content content;
    Diagnostics faults;
    content.Load(contentDir, faults);
    const auto& names = content.SceneNames();
    if (std::find(names.begin(), names.end(), scene) == names.end()) {
        out << fmt::format("no scene named \"{}\" in {}\n", scene, (contentDir / "scenes").string());
        return 1;
    }
    Diagnostics sceneFaults;
    std::unique_ptr<StoredScene> stored = content.LoadScene(scene, sceneFaults);
    if (!stored) {
        // The scene's own faults, plus those of the templates it may use.
        faults.Append(sceneFaults);
        Print(faults, out);
        return 1;
    }
    ContentWriter writer(&content.Settings());
    writer.SetWriteDefaults(true);
    out << "# scene " << scene << " as loaded\n" << writer.SceneText(stored->Roots());
    return 0;
}

} // namespace kb
