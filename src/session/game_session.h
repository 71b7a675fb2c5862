#pragma once
// The shipped game in one object: the content read from its folder, the app
// with the project's settings, materials, scenes, interface and trace
// sampler in place, and the start scene loaded. The kickback program runs
// one; benchmarks and in-process tests drive one frame by frame.
#include "session/content_reloader.h"
#include "engine/app/app.h"
#include "engine/content/content.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

namespace kb {

/// Adds the content's models that read to the run's renderer (the null
/// renderer's too, so headless runs resolve the same mesh names). Meshes
/// never change once added: a reload brings new models, not new looks of old ones.
void AddModels(const Content& content, App& app);
/// The project's physics settings reach the run's clock and world.
void ApplyProjectSettings(const ProjectSettings& settings, App& app);

class GameSession {
public:
    /// Reads the content in `contentDir`; faults go to stderr as
    /// `file:line:column: message` lines and leave the session not ready.
    GameSession(AppOptions options, const std::filesystem::path& contentDir);

    /// Makes and prepares the app (opening its store), then loads `scene`, or
    /// the project's start scene when empty (the renderer's test level when
    /// there is none). False, with the error reported, when any step fails.
    bool Start(const std::string& scene = {});

    /// The run's app, from Start on.
    App& GetApp() { return *app_; }
    const Content& GetContent() const { return *content_; }

    /// Reads the content folder again. Good content replaces the old and
    /// the current scene is loaded afresh from it at the end of the frame
    /// (content{status:"reloaded"}); broken content leaves everything as
    /// it is and shows its errors over the game (content{status:"error",
    /// errors:[...]}). --watch calls it when a file changes.
    void ReloadContent(Scene& scene);

private:
    void UseContent();

    AppOptions options_;
    std::unique_ptr<Content> content_;
    // Contents replaced by reloads stay for the session: the old scene's
    // objects (until its load is done) and stale registry entries point into them.
    std::vector<std::unique_ptr<Content>> retired_;
    std::optional<ContentReloader> reloader_;
    bool contentOk_ = false;
    std::unique_ptr<App> app_;
};

} // namespace kb
