/*
 * Ties the content folder to a running app. The constructor reads and checks the content, Start
 * builds the app around it, and UseContent hands the content over, both at start and after each
 * good reload. A reload works on a fresh Content and swaps it in only once it has passed the
 * checks, so a failure leaves the running one untouched. The app is declared last in the class and
 * so destroyed first, while the contents and the reloader it points into still exist.
 */
#include "session/game_session.h"

#include "session/content_fault_overlay.h"
#include "session/demo_scene.h"
#include "session/settings_migration.h"
#include "session/window_icon.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "session/game_sampler.h"
#include "shared/game_sounds.h"
#include "engine/content/content_check.h"
#include "engine/physics/physics_system.h"

#include <cstdio>

namespace kb {

GameSession::GameSession(AppOptions options, const std::filesystem::path& contentDir) : options_(std::move(options)) {
    // Sprites are named relative to the folder the content came from, which
    // the options leave empty when it was found next to the executable.
    options_.contentDir = contentDir.string();
    options_.windowIcon = WindowIconPng();
    Diagnostics faults;
    content_ = std::make_unique<Content>();
    // Everything `kickback check` checks: a scene that would fail to build
    // later in the run stops the game now, with its file, line and column.
    contentOk_ = content_->Load(contentDir, faults);
    // CheckScenes stands on the left of && so that it runs even when Load failed, and one run
    // reports the faults of both.
    contentOk_ = content_->CheckScenes(faults) && contentOk_;
    faults.Sort();
    for (const Diagnostic& d : faults.All()) std::fprintf(stderr, "%s\n", d.Format().c_str());
}

bool GameSession::Start(const std::string& scene) {
    if (!contentOk_) return false;
    app_ = std::make_unique<App>(options_);
    MoveSettingsOutOfProgress(app_->Progress(), app_->Settings());
    if (!app_->Prepare()) return false;
    app_->InstallUi();
    UseContent();
    // The sampler keeps a plain pointer to the app rather than owning it, so it must not be called
    // once app_ is gone.
    app_->SetSampler([app = app_.get()] { return SampleGame(app->GetScene()); });
    AddGameSounds(app_->Sound());
    if (options_.watch) {
        reloader_.emplace(content_->Directory(), [this](Scene& s) { ReloadContent(s); });
        // The scene is given the address of the reloader inside the optional, so reloader_ must
        // not be reset or emplaced again while the scene uses it.
        app_->GetScene().AddSystem(&*reloader_);
    }

    // The caller's scene wins over the project's start scene; the test level is built only when
    // both are empty.
    const std::string& first = scene.empty() ? content_->Settings().startScene : scene;
    if (first.empty()) {
        DemoScene::Build(app_->GetScene(), app_->Materials());
        return true;
    }
    return app_->GetScene().LoadSceneNow(first);
}

// Pushes content_ into the app. It runs again on every reload, so materials are replaced by name
// rather than added.
void GameSession::UseContent() {
    for (const MaterialSettings& m : content_->Materials()) app_->Materials().Replace(m);
    AddModels(*content_, *app_);
    // Read now rather than on a first draw, which may come mid-level.
    if (UiSystem* ui = app_->Ui())
        for (const std::string& sprite : content_->SpriteNames()) ui->Sprites().Get(sprite);
    content_->RegisterScenes(app_->Registry());
    ApplyProjectSettings(content_->Settings(), *app_);
}

void GameSession::ReloadContent(Scene& scene) {
    auto fresh = std::make_unique<Content>();
    Diagnostics faults;
    bool ok = fresh->Load(content_->Directory(), faults);
    ok = fresh->CheckScenes(faults) && ok; // as at start: a scene that would not build is an error now
    faults.Sort();
    Trace& trace = app_->GetTrace();
    if (!ok) {
        nlohmann::json errors = nlohmann::json::array();
        std::string text;
        for (const Diagnostic& d : faults.All()) {
            errors.push_back(d.Format());
            text += d.Format() + "\n";
            std::fprintf(stderr, "%s\n", d.Format().c_str());
        }
        trace.Event("content", {{"status", "error"}, {"errors", errors}});
        ShowContentErrors(scene, text);
        return;
    }
    // The old content is kept, not freed, because this call comes from inside a frame of the scene
    // built from it.
    retired_.push_back(std::move(content_));
    content_ = std::move(fresh);
    UseContent();
    trace.Event("content", {{"status", "reloaded"}});
    Log::Info("content: reloaded; building {} again", scene.Name());
    // Asks for the load rather than doing it on the spot as Start does, since the scene is still
    // in the middle of its frame.
    scene.LoadScene(scene.Name());
}

void AddModels(const Content& content, App& app) {
    Renderer* renderer = app.GetRenderer();
    if (!renderer) return;
    // A name the renderer already has is skipped, so calling this again after a reload adds only
    // the new names.
    for (const auto& [name, model] : content.Models().Models())
        if (!renderer->Meshes().Find(name)) renderer->Meshes().Add(name, model);
}

void ApplyProjectSettings(const ProjectSettings& settings, App& app) {
    app.GetScene().GetTime().fixedDeltaTime = settings.fixedStep;
    PhysicsSystem& physics = app.GetPhysics();
    for (int i = 0; i < ProjectSettings::kLayerCount; ++i) {
        if (!settings.layers[i].empty()) physics.SetLayerName(i, settings.layers[i]);
        // Starting at i visits each pair of layers once, including a layer with itself: three
        // layers would give 6 calls, not 9.
        for (int j = i; j < ProjectSettings::kLayerCount; ++j) physics.SetLayersCollide(i, j, settings.LayersCollide(i, j));
    }
    physics.SetGravity(settings.gravity);
    physics.SetSolverIterations(settings.solverIterations);
    physics.SetQueriesHitTriggers(settings.queriesHitTriggers);
    app.Rendering().SetEffects(settings.effects);
}

} // namespace kb
