/*
 * Loads a content directory in order of dependency, then reads scenes from it on demand. Load
 * fills the settings, material names, scene names, animations, models and templates, and LoadScene
 * lends them to the reader of one scene file. CheckScenes runs LoadScene over the listed scenes to
 * gather faults, while RegisterScenes wraps it in builders for later. Load has to come before
 * both, since it fills the list they walk.
 */
#include "engine/content/content.h"

#include "engine/content/text_file.h"
#include "engine/content/yaml_folder.h"
#include "engine/core/scene_registry.h"

#include <fmt/format.h>

#include <algorithm>

namespace kb {

// Both libraries exist from the start, so Templates() and Animations() have something to
// dereference before Load. The animations must be built first, as their pointer is passed on here;
// the order of the members in the class ensures it.
Content::Content(const CodecRegistry& codecs)
    : codecs_(codecs), animations_(std::make_unique<AnimationAssets>(codecs_)),
      templates_(std::make_unique<TemplateLibrary>(settings_, codecs_, &scenes_, animations_.get())) {}

Content::~Content() = default;

bool Content::Load(const std::filesystem::path& dir, Diagnostics& out) {
    // The caller's list may already hold faults, so success means the count did not grow, not that
    // the list is empty.
    const size_t before = out.Count();
    dir_ = dir;
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec)) {
        out.Error(dir.string(), "no content directory here");
        return false;
    }
    settings_ = ProjectSettings::Load(dir / "settings.yaml", out);
    // A faulty material's own fault is enough: what names it is not faulted
    // again as naming an unknown material.
    std::vector<MaterialSettings> named;
    materials_ = MaterialFile::Load(dir / "materials.yaml", out, &named);
    named.insert(named.end(), materials_.begin(), materials_.end());
    materialNames_ = MaterialFile::Names(named);
    skyMaterialNames_ = MaterialFile::Names(named, ShaderKind::SkyGradient);
    scenes_.clear();
    for (const auto& path : YamlFilesIn(dir / "scenes", FolderPresence::Required, out))
        scenes_.push_back(path.stem().string());
    // The old templates point at the old assets: they go first.
    templates_.reset();
    animations_ = std::make_unique<AnimationAssets>(codecs_);
    animations_->AddDirectory(dir);
    out.Append(animations_->Faults());
    templates_ = std::make_unique<TemplateLibrary>(settings_, codecs_, &scenes_, animations_.get());
    spriteNames_.clear();
    models_ = ModelAssets();
    models_.AddDirectory(dir);
    // The library gets pointers to these members before any template file is added, so the names
    // and models must be filled by now.
    templates_->CheckNamesAgainst(&materialNames_, &skyMaterialNames_, &models_.MeshNames(), &dir_, &spriteNames_, &models_);
    templates_->AddDirectory(dir / "templates");
    templates_->BuildAll();
    out.Append(templates_->Faults());
    return out.Count() == before;
}

bool Content::CheckScenes(Diagnostics& out) const {
    const size_t before = out.Count();
    const std::string& start = settings_.startScene;
    // An empty startScene passes; only a name absent from the list is a fault.
    if (!start.empty() && std::find(scenes_.begin(), scenes_.end(), start) == scenes_.end())
        out.Error((dir_ / "settings.yaml").string(), fmt::format("startScene: no scene named \"{}\" in {}", start,
                                                                 (dir_ / "scenes").string()));
    // The scene read is dropped at once: the call is made for its faults and, through the default
    // NameCheck::Check, for the sprite names.
    for (const std::string& scene : scenes_) LoadScene(scene, out);
    return out.Count() == before;
}

std::filesystem::path Content::ScenePath(std::string_view name) const { return dir_ / "scenes" / (std::string(name) + ".yaml"); }

std::unique_ptr<StoredScene> Content::LoadScene(std::string_view name, Diagnostics& out, NameCheck names) const {
    const std::filesystem::path path = ScenePath(name);
    std::optional<std::string> text = ReadTextFile(path);
    if (!text) {
        out.Error(path.string(), "cannot read the scene file");
        return nullptr;
    }
    ReadEnvironment env;
    env.settings = &settings_;
    env.codecs = &codecs_;
    env.templates = templates_.get();
    env.scenes = names == NameCheck::Check ? &scenes_ : nullptr;
    env.animations = animations_.get();
    env.materials = &materialNames_;
    env.skyMaterials = &skyMaterialNames_;
    env.meshes = &models_.MeshNames();
    env.models = &models_;
    env.files = &dir_;
    env.sprites = names == NameCheck::Check ? &spriteNames_ : nullptr;  // a load at run time adds nothing
    return StoredScene::Read(*text, std::string(name), path.string(), env, out);
}

void Content::RegisterScenes(SceneRegistry& registry) const {
    for (const std::string& name : scenes_) {
        // The name is captured by value but the content by pointer, and the file is read anew at
        // each run of the builder.
        registry.Add(name, [this, name](Scene& scene) {
            Diagnostics faults;
            // The game names scenes when it loads them, and reports a missing one then.
            std::unique_ptr<StoredScene> stored = LoadScene(name, faults, NameCheck::Trust);
            if (!stored) {
                faults.Sort();
                faults.LogAll();
                return false;
            }
            stored->Instantiate(scene);
            return true;
        });
    }
}

} // namespace kb
