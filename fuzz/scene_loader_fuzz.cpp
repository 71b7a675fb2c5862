// Arbitrary bytes as a scene file, a template file and a settings file.
// Reading must never crash or hang, whatever comes in; and a scene or
// template that reads without a fault must save to a file that reads
// again without one, to the same number of objects.
#include "../tests/engine/content/sample_behaviours.h"
#include "round_trip.h"
#include "engine/content/project_settings.h"
#include "engine/content/stored_scene.h"
#include "engine/content/template_library.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"

#include <string>
#include <string_view>

namespace kb {
namespace {

constexpr const char* kSettings = "layers: {0: Default, 2: Ignore Raycast, 8: Player, 9: Enemy}\ntags: [Player, Enemy, Wall]\n";
constexpr const char* kLamp = "name: Lamp\ncomponents:\n  - Beacon: {lamp: \"#bulb\"}\nchildren:\n  - {id: bulb, name: Bulb}\n";
constexpr const char* kPair = "name: Pair\nchildren:\n  - {template: lamp, name: Left}\n  - {template: lamp, name: Right}\n";

void Check(std::string_view text) {
    static const bool ready = [] {
        Log::SetConsoleLevel(LogLevel::Error);
        RegisterSampleBehaviours();
        return true;
    }();
    (void)ready;
    Diagnostics ignored;
    ProjectSettings::Read(text, "settings.yaml", ignored);

    static const ProjectSettings settings = [] {
        Diagnostics d;
        return ProjectSettings::Read(kSettings, "settings.yaml", d);
    }();
    static const std::vector<std::string> scenes = {"arena", "menu", "test"};
    TemplateLibrary templates(settings, CodecRegistry::Get(), &scenes);
    templates.Add("lamp", "lamp.yaml", kLamp);
    templates.Add("lamp_pair", "lamp_pair.yaml", kPair);
    templates.Add("fuzz", "fuzz.yaml", std::string(text));
    templates.BuildAll();

    ReadEnvironment env;
    env.settings = &settings;
    env.templates = &templates;
    env.scenes = &scenes;
    ContentWriter writer(&settings);
    Diagnostics faults;
    std::unique_ptr<StoredScene> stored = StoredScene::Read(text, "test", "test.yaml", env, faults);
    if (stored) {
        {
            Scene scene;
            stored->Instantiate(scene);
            scene.RunFrame(0.02f);
        }
        fuzz::CheckSceneReadsAgain(*stored, writer, env);
    }
    if (const Template* t = templates.Find("fuzz")) fuzz::CheckTemplateReadsAgain(*t, writer, templates);
}

} // namespace
} // namespace kb

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kb::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
