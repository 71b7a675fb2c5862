// Arbitrary bytes as a scene file, a template file and a settings file.
// Reading must never crash or hang, whatever comes in; and a scene or
// template that reads without a fault must save to a file that reads
// again without one, to the same number of objects.
#include "../tests/engine/content/sample_behaviours.h"
#include "engine/content/content_writer.h"
#include "engine/content/project_settings.h"
#include "engine/content/stored_scene.h"
#include "engine/content/template_library.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kb {
namespace {

constexpr const char* kSettings = "layers: {0: Default, 2: Ignore Raycast, 8: Player, 9: Enemy}\ntags: [Player, Enemy, Wall]\n";
constexpr const char* kLamp = "name: Lamp\ncomponents:\n  - Beacon: {lamp: \"#bulb\"}\nchildren:\n  - {id: bulb, name: Bulb}\n";
constexpr const char* kPair = "name: Pair\nchildren:\n  - {template: lamp, name: Left}\n  - {template: lamp, name: Right}\n";

size_t CountObjects(const SceneObject& o) {
    size_t n = 1;
    for (const Transform* c : o.GetTransform().Children()) n += CountObjects(c->Owner());
    return n;
}

[[noreturn]] void Fail(const char* what, const std::string& saved, const Diagnostics& faults) {
    std::fprintf(stderr, "%s\n--- saved text ---\n%s\n--- faults ---\n", what, saved.c_str());
    for (const Diagnostic& d : faults.All()) std::fprintf(stderr, "%s\n", d.Format().c_str());
    std::abort();
}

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
    Diagnostics faults;
    std::unique_ptr<StoredScene> stored = StoredScene::Read(text, "test", "test.yaml", env, faults);
    if (stored) {
        {
            Scene scene;
            stored->Instantiate(scene);
            scene.RunFrame(0.02f);
        }
        const std::string saved = ContentWriter(&settings).SceneText(stored->Roots());
        Diagnostics again;
        std::unique_ptr<StoredScene> reloaded = StoredScene::Read(saved, "again", "again.yaml", env, again);
        if (!reloaded) Fail("a saved scene does not read again", saved, again);
        size_t before = 0, after = 0;
        for (const SceneObject* r : stored->Roots()) before += CountObjects(*r);
        for (const SceneObject* r : reloaded->Roots()) after += CountObjects(*r);
        if (before != after) Fail("a saved scene reads to a different number of objects", saved, again);
    }
    if (const Template* t = templates.Find("fuzz")) {
        const std::string saved = ContentWriter(&settings).TemplateText(t->Root());
        templates.Add("fuzz_saved", "fuzz_saved.yaml", saved);
        templates.BuildAll();
        const Template* again = templates.Find("fuzz_saved");
        if (!again) Fail("a saved template does not read again", saved, templates.Faults());
        if (CountObjects(again->Root()) != CountObjects(t->Root())) Fail("a saved template reads to a different number of objects", saved, templates.Faults());
    }
}

} // namespace
} // namespace kb

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kb::Check(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
