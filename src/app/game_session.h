#pragma once
// The shipped game in one object: the content read from its folder, the app
// with the project's settings, materials, scenes, interface and trace
// sampler in place, and the start scene loaded. The kickback program runs
// one; benchmarks and in-process tests drive one frame by frame.
#include "engine/app/app.h"
#include "engine/content/content.h"

#include <filesystem>
#include <memory>

namespace kb {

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
    const Content& GetContent() const { return content_; }

private:
    AppOptions options_;
    Content content_;
    bool contentOk_ = false;
    std::unique_ptr<App> app_;
};

} // namespace kb
