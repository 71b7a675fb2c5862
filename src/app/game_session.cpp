#include "app/game_session.h"

#include "app/demo_scene.h"
#include "app/game_sampler.h"
#include "flow/game_sounds.h"
#include "engine/content/content_check.h"
#include "engine/physics/physics_system.h"

#include <cstdio>

namespace kb {

GameSession::GameSession(AppOptions options, const std::filesystem::path& contentDir) : options_(std::move(options)) {
    // Sprites are named relative to the folder the content came from, which
    // the options leave empty when it was found next to the executable.
    options_.contentDir = contentDir.string();
    Diagnostics faults;
    // Everything `kickback check` checks: a scene that would fail to build
    // later in the run stops the game now, with its file, line and column.
    contentOk_ = content_.Load(contentDir, faults);
    contentOk_ = content_.CheckScenes(faults) && contentOk_;
    faults.Sort();
    for (const Diagnostic& d : faults.All()) std::fprintf(stderr, "%s\n", d.Format().c_str());
}

bool GameSession::Start(const std::string& scene) {
    if (!contentOk_) return false;
    app_ = std::make_unique<App>(options_);
    if (!app_->Prepare()) return false;
    app_->InstallUi();
    for (const MaterialSettings& m : content_.Materials()) app_->Materials().Add(m);
    content_.RegisterScenes(app_->Registry());
    app_->SetSampler([app = app_.get()] { return SampleGame(app->GetScene()); });
    ApplyProjectSettings(content_.Settings(), *app_);
    AddGameSounds(app_->Sound());

    const std::string& first = scene.empty() ? content_.Settings().startScene : scene;
    if (first.empty()) {
        DemoScene::Build(app_->GetScene(), app_->Materials());
        return true;
    }
    return app_->GetScene().LoadSceneNow(first);
}

void ApplyProjectSettings(const ProjectSettings& settings, App& app) {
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

} // namespace kb
