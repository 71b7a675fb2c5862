// Arbitrary bytes as a scene file and as a template file of the shipped
// content, with every behaviour and codec of the game registered: reading
// must never crash or hang, and what reads without a fault must save to a
// file that reads again without one, to the same number of objects.
#include "app/game_types.h"
#include "round_trip.h"
#include "engine/content/animation_assets.h"
#include "engine/content/content_writer.h"
#include "engine/content/material_file.h"
#include "engine/content/project_settings.h"
#include "engine/content/stored_scene.h"
#include "engine/content/template_library.h"
#include "engine/content/text_file.h"
#include "engine/content/yaml_folder.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/mesh/mesh_library.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kb {
namespace {

// The shipped content, read once as `kickback check` reads it.
struct Shipped {
    const std::filesystem::path dir = std::filesystem::path(KICKBACK_SOURCE_DIR) / "content";
    ProjectSettings settings;
    std::vector<std::string> scenes;
    std::vector<std::string> materials, skyMaterials;
    AnimationAssets animations;
    std::vector<std::pair<std::string, std::string>> templateTexts; ///< name, text

    Shipped() {
        Diagnostics faults;
        settings = ProjectSettings::Load(dir / "settings.yaml", faults);
        const std::vector<MaterialSettings> all = MaterialFile::Load(dir / "materials.yaml", faults);
        materials = MaterialFile::Names(all);
        skyMaterials = MaterialFile::Names(all, ShaderKind::SkyGradient);
        for (const auto& path : YamlFilesIn(dir / "scenes", FolderPresence::Required, faults))
            scenes.push_back(path.stem().string());
        std::sort(scenes.begin(), scenes.end());
        animations.AddDirectory(dir);
        for (const auto& path : YamlFilesIn(dir / "templates", FolderPresence::Required, faults))
            if (std::optional<std::string> text = ReadTextFile(path)) templateTexts.emplace_back(path.stem().string(), *text);
        faults.Append(animations.Faults());
        if (!faults.Empty()) fuzz::Fail("the shipped content has faults", "", faults);
    }

    /// A library of the shipped templates, afresh for each input so that no
    /// input's template or faults outlive it.
    std::unique_ptr<TemplateLibrary> Templates() {
        auto lib = std::make_unique<TemplateLibrary>(settings, CodecRegistry::Get(), &scenes, &animations);
        lib->CheckNamesAgainst(&materials, &skyMaterials, &MeshLibrary::PrimitiveNames(), &dir);
        for (const auto& [name, text] : templateTexts) lib->Add(name, name + ".yaml", text);
        return lib;
    }

    ReadEnvironment Environment(TemplateLibrary& templates) {
        ReadEnvironment env;
        env.settings = &settings;
        env.templates = &templates;
        env.scenes = &scenes;
        env.animations = &animations;
        env.materials = &materials;
        env.skyMaterials = &skyMaterials;
        env.meshes = &MeshLibrary::PrimitiveNames();
        env.files = &dir;
        return env;
    }
};

void Check(std::string_view text) {
    static Shipped* shipped = [] {
        Log::SetConsoleLevel(LogLevel::Error);
        RegisterGameTypes();
        return new Shipped();
    }();
    std::unique_ptr<TemplateLibrary> library = shipped->Templates();
    TemplateLibrary& templates = *library;
    templates.Add("fuzz", "fuzz.yaml", std::string(text));
    templates.BuildAll();
    const ReadEnvironment env = shipped->Environment(templates);
    ContentWriter writer(&shipped->settings);

    Diagnostics faults;
    std::unique_ptr<StoredScene> stored = StoredScene::Read(text, "fuzz", "fuzz.yaml", env, faults);
    if (stored) fuzz::CheckSceneReadsAgain(*stored, writer, env);
    if (const Template* t = templates.Find("fuzz")) fuzz::CheckTemplateReadsAgain(*t, writer, templates);
}

} // namespace
} // namespace kb

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kb::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
