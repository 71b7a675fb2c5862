#pragma once
// A small content set built in code: settings, clips, controllers, templates and scene texts,
// read the way the game reads its content directory.
#include "engine/content/animation_assets.h"
#include "engine/content/project_settings.h"
#include "engine/content/stored_scene.h"
#include "engine/content/template_library.h"
#include "sample_behaviours.h"

#include <memory>
#include <string>
#include <vector>

namespace kb {

inline constexpr const char* kTestSettings = R"(layers: {0: Default, 2: Ignore Raycast, 8: Player, 9: Enemy}
tags: [Player, Enemy, Wall]
)";

class ContentTestEnv {
public:
    explicit ContentTestEnv(const char* settingsText = kTestSettings, const CodecRegistry& codecs = CodecRegistry::Get())
        : codecs_(codecs), settings(ProjectSettings::Read(settingsText, "settings.yaml", faults)), animations(codecs), templates(settings, codecs, &scenes, &animations) {
        RegisterSampleBehaviours();
    }

    /// Adds clips/NAME.yaml; clips go before the controllers and templates that name them.
    void AddClip(const std::string& name, const std::string& text) { animations.AddClip(name, "clips/" + name + ".yaml", text); }
    /// Adds controllers/NAME.yaml.
    void AddController(const std::string& name, const std::string& text) {
        animations.AddController(name, "controllers/" + name + ".yaml", text);
    }
    /// Adds templates/NAME.yaml.
    void AddTemplate(const std::string& name, std::string text) { templates.Add(name, "templates/" + name + ".yaml", std::move(text)); }
    /// Builds the templates; their faults and the animation files' go to `faults`.
    void Build() {
        faults.Append(animations.Faults());
        templates.BuildAll();
        faults.Append(templates.Faults());
    }
    /// Reads `text` as scenes/NAME.yaml.
    std::unique_ptr<StoredScene> LoadScene(const std::string& text, const std::string& name = "test") {
        ReadEnvironment env;
        env.settings = &settings;
        env.codecs = &codecs_;
        env.templates = &templates;
        env.scenes = &scenes;
        env.animations = &animations;
        return StoredScene::Read(text, name, "scenes/" + name + ".yaml", env, faults);
    }
    /// The faults of one file as "line:column: message", in file order.
    std::vector<std::string> FaultsOf(const std::string& file) const {
        std::vector<std::string> out;
        for (const Diagnostic& d : faults.Of(file)) out.push_back(std::to_string(d.line) + ":" + std::to_string(d.column) + ": " + d.message);
        return out;
    }

    const CodecRegistry& codecs_;
    Diagnostics faults;
    std::vector<std::string> scenes = {"arena", "menu", "test"};
    ProjectSettings settings;
    AnimationAssets animations; // before the templates, which point at it
    TemplateLibrary templates;
};

} // namespace kb
