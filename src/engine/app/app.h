#pragma once
// One run of the game: the scene and everything around it (time source,
// input, trace, random numbers), headless or in a window. The game reaches
// the run's services through their scene (Services), never through the App.
#include "engine/anim/animation_system.h"
#include "engine/app/app_options.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_registry.h"
#include "engine/core/trace.h"
#include "engine/input/input_recorder.h"
#include "engine/input/keyboard.h"
#include "engine/input/pointer.h"
#include "engine/input/script_player.h"
#include "engine/physics/physics_system.h"
#include "engine/platform/analytics_client.h"
#include "engine/platform/attribution.h"
#include "engine/platform/haptics.h"
#include "engine/platform/progress_store.h"
#include "engine/platform/settings_file.h"
#include "engine/core/run_control.h"
#include "engine/platform/social_platform.h"
#include "engine/platform/sound_player.h"
#include "engine/render/material_library.h"
#include "engine/render/render_system.h"
#include "engine/renderer/renderer.h"
#include "engine/ui/ui_system.h"
#include "engine/util/random.h"

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>

namespace kb {

class OffscreenGlContext;
class Window;

class App final : private SceneSystem {
public:
    /// The setting that, at 0, keeps the analytics and attribution outboxes unwritten.
    static constexpr std::string_view kOutboxesKey = "Outboxes";
    explicit App(AppOptions options);
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    /// Opens the trace, and the window and renderer unless headless. A
    /// headless run with a screenshot to take renders through an offscreen
    /// GL context; any other has a null renderer that answers screen
    /// queries. False, with the error logged, when any part cannot be had.
    bool Prepare();
    /// Plays this script into the pointer, from frame 0.
    void SetInputScript(InputScript script);
    /// Runs frames until the frame limit, a quit event, the window closes or,
    /// without a frame limit, the screenshot is taken.
    /// Returns the process exit code.
    int Run();
    /// One frame: input (the script's, then `live` from the window), then the
    /// scene's frame. False once a quit event ran.
    bool Step(float dt, const std::vector<PointerEvent>& live = {});

    const AppOptions& Options() const { return options_; }
    Scene& GetScene() { return *scene_; }
    SceneRegistry& Registry() { return registry_; }
    Trace& GetTrace() { return trace_; }
    const Trace& GetTrace() const { return trace_; }
    Random& GetRandom() { return random_; }
    Pointer& GetPointer() { return pointer_; }
    Keyboard& GetKeyboard() { return keyboard_; }
    RunControl& GetRunControl() { return run_; }
    ProgressStore& Progress() { return *progress_; }
    SettingsFile& Settings() { return settings_; }
    Haptics& GetHaptics() { return haptics_; }
    SoundPlayer& Sound() { return sound_; }
    AnalyticsClient& Analytics() { return analytics_; }
    SocialPlatform& Social() { return social_; }
    Attribution& GetAttribution() { return attribution_; }
    PhysicsSystem& GetPhysics() { return physics_; }
    Vec2 ScreenSize() const { return Vec2(float(options_.screenWidth), float(options_.screenHeight)); }
    /// What the scene's behaviours see of this run.
    const Services& GetServices() const { return services_; }

    Renderer* GetRenderer() { return renderer_.get(); }
    /// The run's shared materials, serving its scene.
    MaterialLibrary& Materials() { return materials_; }
    /// Draws the scene through its main camera; a system of the scene.
    RenderSystem& Rendering() { return rendering_; }
    /// The fields of the periodic `sample` trace event.
    void SetSampler(std::function<nlohmann::json()> sampler) { sampler_ = std::move(sampler); }
    /// Fills the frame's interface quads, after the view builder, once a frame in the render pass.
    void SetUiBuilder(std::function<void(UiDrawList&)> builder) { rendering_.SetUiBuilder(std::move(builder)); }
    /// Finds UI elements for `tap` lines of the input script.
    void SetTargetFinder(ScriptPlayer::TargetFinder finder) { finder_ = std::move(finder); }
    /// Adds the interface to the run (once, after Prepare): a UiSystem over
    /// the scene, pointer and screen that draws into the frames and answers
    /// the input script's `tap` lines. It lives as long as the App.
    UiSystem& InstallUi();
    /// The interface, once installed; null before.
    UiSystem* Ui() { return ui_ ? &*ui_ : nullptr; }

private:
    void FrameStart(Scene&) override;
    void RenderPass(Scene&) override;
    int RunWindow();
    /// One frame of a window run: its events, the frame, the picture shown.
    /// False once the run is over.
    bool WindowFrame();
    /// Stores where the window was left, for the next run to open there.
    void RememberWindow();
    int RunHeadless();
    /// Passes `more` on; at the run's last frame, saves what it wrote.
    bool Continues(bool more);
    /// A failed screenshot ends the run, and so does a taken one unless a frame count was given.
    /// After a frame: the run is over (a screenshot taken or failed, a trace
    /// or input script that failed, a stop signal).
    bool RunEnds() const;
    /// 1 when the run ended by an error, else 0.
    int ExitCode() const;

    AppOptions options_;
    SceneRegistry registry_;
    Trace trace_;
    Random random_;
    Pointer pointer_;
    Keyboard keyboard_;
    RunControl run_;
    InputRecorder recorder_;
    std::unique_ptr<ProgressStore> progress_;
    SettingsFile settings_;
    Haptics haptics_{trace_};
    SoundPlayer sound_{trace_};
    AnalyticsClient analytics_;
    SocialPlatform social_{trace_};
    Attribution attribution_;
    Services services_;
    std::unique_ptr<OffscreenGlContext> offscreen_;
    std::unique_ptr<Window> window_;
    std::vector<PointerEvent> windowEvents_;
    uint64_t windowClock_ = 0;  ///< SDL's performance counter at the last window frame
    std::unique_ptr<Renderer> renderer_;
    MaterialLibrary materials_;
    RenderSystem rendering_;
    bool screenshotFailed_ = false;
    bool screenshotTaken_ = false;
    AnimationSystem animation_;
    PhysicsSystem physics_;  // outlives the scene, like the animation system
    std::unique_ptr<Scene> scene_;
    std::optional<UiSystem> ui_;   // serves the scene: goes before it
    std::optional<ScriptPlayer> script_;
    ScriptPlayer::TargetFinder finder_;
    std::function<nlohmann::json()> sampler_;
    std::optional<ScopedLogSink> traceLog_;
};

} // namespace kb
