// Arbitrary bytes as an animation clip and as an animator controller, beside
// the shipped clips (so the controller may name them): reading must never
// crash or hang, and a file with faults gives no asset.
#include "engine/content/animation_assets.h"
#include "engine/content/text_file.h"
#include "engine/content/yaml_folder.h"
#include "engine/core/log.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kb {
namespace {

std::vector<std::pair<std::string, std::string>> ShippedClips() {
    const std::filesystem::path dir = std::filesystem::path(KICKBACK_SOURCE_DIR) / "content" / "clips";
    Diagnostics faults;
    std::vector<std::pair<std::string, std::string>> clips;
    for (const auto& path : YamlFilesIn(dir, FolderPresence::Required, faults))
        if (std::optional<std::string> text = ReadTextFile(path)) clips.emplace_back(path.stem().string(), *text);
    if (clips.empty()) std::abort();
    return clips;
}

void Check(std::string_view text) {
    static const std::vector<std::pair<std::string, std::string>> clips = [] {
        Log::SetConsoleLevel(LogLevel::Error);
        return ShippedClips();
    }();
    AnimationAssets assets;
    for (const auto& [name, clip] : clips) assets.AddClip(name, name + ".yaml", clip);
    assets.AddClip("fuzz", "fuzz.yaml", text);
    assets.AddController("fuzz", "fuzz.yaml", text);
    // A file gives its asset exactly when it has no faults.
    const bool both = assets.FindClip("fuzz") && assets.FindController("fuzz");
    if (both == (assets.Faults().Count() > 0)) std::abort();
}

} // namespace
} // namespace kb

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kb::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
