#pragma once
// The game's content directory:
//
//   settings.yaml        project settings (project_settings.h)
//   materials.yaml       shared materials by name (material_file.h); optional
//   clips/*.yaml         animation clips, named by file stem (animation_assets.h)
//   controllers/*.yaml   animator controllers, named by file stem
//   templates/*.yaml     object templates, named by file stem (object_reader.h)
//   scenes/*.yaml        scenes, named by file stem (stored_scene.h)
//   meshes/*.glb         models, named by file stem (model_assets.h)
//
// Load reads the settings, the clips, then the controllers (they name
// clips), lists the scenes and builds every template (they may name both);
// scenes are read when they are loaded (RegisterScenes), so a scene file is
// read afresh each time its scene is entered. Behaviour types and codecs
// must be registered before Load.
#include "engine/content/animation_assets.h"
#include "engine/content/diagnostics.h"
#include "engine/content/material_file.h"
#include "engine/content/model_assets.h"
#include "engine/content/project_settings.h"
#include "engine/content/stored_scene.h"
#include "engine/content/template_library.h"

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class SceneRegistry;

class Content {
public:
    explicit Content(const CodecRegistry& codecs = CodecRegistry::Get());
    ~Content();
    Content(const Content&) = delete;
    Content& operator=(const Content&) = delete;

    /// Reads `dir`. Faults of the settings, clips, controllers and templates go to
    /// `out`; false when there are any.
    bool Load(const std::filesystem::path& dir, Diagnostics& out);

    const std::filesystem::path& Directory() const { return dir_; }
    const ProjectSettings& Settings() const { return settings_; }
    /// The materials of materials.yaml, in file order; the game adds them
    /// to its MaterialLibrary before the first scene is loaded.
    const std::vector<MaterialSettings>& Materials() const { return materials_; }
    const TemplateLibrary& Templates() const { return *templates_; }
    const AnimationAssets& Animations() const { return *animations_; }
    /// Every scene's name (the stems of scenes/*.yaml), sorted.
    const std::vector<std::string>& SceneNames() const { return scenes_; }
    /// Reads every scene as the game would build it, with the scene names
    /// its fields hold checked, and checks that the start scene is one of
    /// them: what the game would meet at start or later is a fault now.
    /// Returns true when nothing was wrong.
    bool CheckScenes(Diagnostics& out) const;
    std::filesystem::path ScenePath(std::string_view name) const;
    /// The sprite files the templates and the checked scenes name (Load and
    /// CheckScenes fill it), so that the game can read them all before play
    /// instead of on a first draw.
    const std::set<std::string>& SpriteNames() const { return spriteNames_; }
    /// The models of meshes/*.glb; the game adds those that read to its renderer.
    const ModelAssets& Models() const { return models_; }

    /// Reads a scene's file; null when it is missing or has faults (in `out`).
    /// Whether names of scenes inside a scene file are checked against the
    /// scene files (as `kickback check` does) or left to whoever loads them.
    enum class NameCheck { Check, Trust };
    std::unique_ptr<StoredScene> LoadScene(std::string_view name, Diagnostics& out, NameCheck names = NameCheck::Check) const;
    /// Adds one builder per scene file: it reads the file and copies its
    /// objects into the scene, or logs the file's faults and returns false.
    /// The content must outlive the registry's use.
    void RegisterScenes(SceneRegistry& registry) const;

private:
    const CodecRegistry& codecs_;
    std::filesystem::path dir_;
    ProjectSettings settings_;
    std::vector<MaterialSettings> materials_;
    std::vector<std::string> materialNames_; ///< sorted, for the loader's check
    std::vector<std::string> skyMaterialNames_; ///< the SkyGradient ones, sorted
    std::vector<std::string> scenes_;
    ModelAssets models_;
    mutable std::set<std::string> spriteNames_;  ///< what checking the scenes finds is a record, not a change
    std::unique_ptr<AnimationAssets> animations_; ///< before the templates, which point at it
    std::unique_ptr<TemplateLibrary> templates_;
};

} // namespace kb
