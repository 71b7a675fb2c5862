#pragma once
// The save-and-read-again check the content fuzzers share: a scene or
// template that read without a fault must save to a text that reads again
// without one, to the same number of objects. A broken promise aborts with
// the saved text and the faults, so libFuzzer keeps the input.
#include "engine/content/content_writer.h"
#include "engine/content/stored_scene.h"
#include "engine/content/template_library.h"
#include "engine/core/template.h"
#include "engine/core/transform.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace kb::fuzz {

inline size_t CountObjects(const SceneObject& o) {
    size_t n = 1;
    for (const Transform* c : o.GetTransform().Children()) n += CountObjects(c->Owner());
    return n;
}

[[noreturn]] inline void Fail(const char* what, const std::string& saved, const Diagnostics& faults) {
    std::fprintf(stderr, "%s\n--- saved text ---\n%s\n--- faults ---\n", what, saved.c_str());
    for (const Diagnostic& d : faults.All()) std::fprintf(stderr, "%s\n", d.Format().c_str());
    std::abort();
}

inline void CheckSceneReadsAgain(const StoredScene& stored, ContentWriter& writer, const ReadEnvironment& env) {
    const std::string saved = writer.SceneText(stored.Roots());
    Diagnostics again;
    std::unique_ptr<StoredScene> reloaded = StoredScene::Read(saved, "again", "again.yaml", env, again);
    if (!reloaded) Fail("a saved scene does not read again", saved, again);
    size_t before = 0, after = 0;
    for (const SceneObject* r : stored.Roots()) before += CountObjects(*r);
    for (const SceneObject* r : reloaded->Roots()) after += CountObjects(*r);
    if (before != after) Fail("a saved scene reads to a different number of objects", saved, again);
}

/// Adds the saved copy of `source` to `templates` as "fuzz_saved" and builds it.
inline void CheckTemplateReadsAgain(const Template& source, ContentWriter& writer, TemplateLibrary& templates) {
    const std::string saved = writer.TemplateText(source.Root());
    templates.Add("fuzz_saved", "fuzz_saved.yaml", saved);
    templates.BuildAll();
    const Template* again = templates.Find("fuzz_saved");
    if (!again) Fail("a saved template does not read again", saved, templates.Faults());
    if (CountObjects(again->Root()) != CountObjects(source.Root()))
        Fail("a saved template reads to a different number of objects", saved, templates.Faults());
}

} // namespace kb::fuzz
