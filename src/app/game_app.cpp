#include "app/game_app.h"

#include "app/command_line.h"
#include "app/game_sampler.h"
#include "engine/content/content.h"
#include "engine/content/content_check.h"
#include "engine/content/content_dir.h"
#include "engine/core/log.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/app.h"
#include "engine/render/demo_scene.h"
#include "engine/ui/ui_system.h"
#include "flow/game_types.h"

#include <cstdio>
#include <iostream>

namespace kb {
namespace {

int Fail(int code, const std::string& message) {
    std::fprintf(stderr, "kickback: %s\n", message.c_str());
    return code;
}

} // namespace

void ApplySettings(const ProjectSettings& settings, App& app) {
    app.GetScene().GetTime().fixedDeltaTime = settings.fixedStep;
    PhysicsSystem& physics = app.GetPhysics();
    for (int i = 0; i < ProjectSettings::kLayerCount; ++i) {
        if (!settings.layers[i].empty()) physics.SetLayerName(i, settings.layers[i]);
        for (int j = i; j < ProjectSettings::kLayerCount; ++j) physics.SetLayersCollide(i, j, settings.LayersCollide(i, j));
    }
    physics.SetGravity(settings.gravity);
    physics.SetSolverIterations(settings.solverIterations);
    physics.SetQueriesHitTriggers(settings.queriesHitTriggers);
}

int RunKickback(int argc, char** argv) {
    std::string error;
    std::optional<CommandLine> cl = ParseCommandLine(argc, argv, &error);
    if (!cl) return Fail(2, error);
    if (cl->mode == CommandLine::Mode::Help) {
        std::fputs(cl->helpText.c_str(), stdout);
        return 0;
    }

    // Scene files name the game's types: they must be known before any is read.
    RegisterGameTypes();
    const std::string given = cl->mode == CommandLine::Mode::Check && !cl->checkDir.empty() ? cl->checkDir : cl->options.contentDir;
    std::optional<std::filesystem::path> dir = FindContentDir(given, error);
    if (!dir) return Fail(1, error);
    if (cl->mode == CommandLine::Mode::Check) return CheckContent(*dir, std::cout);
    if (cl->mode == CommandLine::Mode::Dump) return DumpScene(*dir, cl->dumpScene, std::cout);

    std::optional<InputScript> script;
    if (!cl->options.inputScript.empty()) {
        script = InputScript::Load(cl->options.inputScript, &error);
        if (!script) return Fail(2, error);
    }

    // Declared before the run: scenes are read from it for as long as the run lasts.
    Content content;
    Diagnostics faults;
    if (!content.Load(*dir, faults)) {
        for (const Diagnostic& d : faults.All()) std::fprintf(stderr, "%s\n", d.Format().c_str());
        return 1;
    }

    App app(cl->options);
    if (!app.Prepare()) return 1;
    if (script) app.SetInputScript(std::move(*script));
    UiSystem ui(app);
    for (const MaterialSettings& m : content.Materials()) app.Materials().Add(m);
    content.RegisterScenes(app.Registry());
    app.SetSampler([&app] { return SampleGame(app.GetScene()); });
    const ProjectSettings& settings = content.Settings();
    ApplySettings(settings, app);

    // Without a start scene the run shows the renderer's test level.
    if (settings.startScene.empty()) DemoScene::Build(app.GetScene(), app.Materials());
    else if (!app.GetScene().LoadSceneNow(settings.startScene)) return 1;
    return app.Run();
}

} // namespace kb
