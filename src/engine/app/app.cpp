#include "engine/app/app.h"

#include "engine/app/frame_loop.h"
#include "engine/app/offscreen_gl_context.h"
#include "engine/app/stop_signal.h"
#include "engine/app/window.h"
#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/renderer/gl_renderer.h"
#include "engine/renderer/null_renderer.h"

#include <SDL.h>


namespace kb {

namespace {

// A run that keeps no progress keeps no settings either.
std::string SettingsPath(const AppOptions& o) {
    if (!o.settingsPath.empty()) return o.settingsPath;
    return o.savePath == ProgressStore::kInMemory ? std::string(SettingsFile::kInMemory) : SettingsFile::DefaultPath();
}

// The window's place as it was left, in the settings.
constexpr std::string_view kWindowX = "WindowX", kWindowY = "WindowY", kWindowWidth = "WindowWidth",
                           kWindowHeight = "WindowHeight", kFullscreen = "Fullscreen";

// The outboxes are written unless a setting says not to, or the run keeps nothing.
bool OutboxesOn(const AppOptions& o, const SettingsFile& settings) {
    return o.savePath != ProgressStore::kInMemory && settings.GetInt(App::kOutboxesKey, 1) != 0;
}

} // namespace

App::App(AppOptions options)
    : options_(std::move(options)), random_(options_.seed), settings_(trace_, SettingsPath(options_)),
      analytics_(trace_, AnalyticsClient::DefaultOutboxPath(), OutboxesOn(options_, settings_)),
      attribution_(trace_, Attribution::DefaultOutboxPath(), OutboxesOn(options_, settings_)) {
    progress_ = std::make_unique<ProgressStore>(trace_, options_.savePath.empty() ? ProgressStore::DefaultPath() : options_.savePath);
    services_.settings = &settings_;
    services_.pointer = &pointer_;
    services_.keyboard = &keyboard_;
    services_.run = &run_;
    services_.random = &random_;
    services_.progress = progress_.get();
    services_.haptics = &haptics_;
    services_.sound = &sound_;
    services_.analytics = &analytics_;
    services_.social = &social_;
    services_.attribution = &attribution_;
    services_.screenSize = ScreenSize();
    services_.runSeed = options_.seed;
    services_.openLevel = options_.level ? *options_.level - 1 : -1;
    scene_ = std::make_unique<Scene>();
    scene_->SetServices(&services_);
    scene_->SetRegistry(&registry_);
    scene_->SetTrace(&trace_);
    materials_.Serve(*scene_);
    // Systems run in the order added: the frame is drawn before the App's
    // own render pass takes a screenshot of it.
    scene_->AddSystem(&rendering_);
    scene_->AddSystem(this);
    scene_->AddSystem(&animation_);
    scene_->AddSystem(&physics_);
}

// Service answers arrive at the start of a frame, never inside the call that asked.
void App::FrameStart(Scene&) {
    social_.Update();
    progress_->Poll();
}

App::~App() {
    // The interface refers to the scene, so it goes first; the scene goes while the systems added
    // to it still exist.
    ui_.reset();
    scene_.reset();
    renderer_.reset(); // before the window's GL context
    window_.reset();
    offscreen_.reset();
}

bool App::Prepare() {
    if (!options_.tracePath.empty()) {
        if (!trace_.Open(options_.tracePath)) return false;
        // Only this run's lines: those logged while its scene is current (or none is).
        traceLog_.emplace([this](LogLevel level, std::string_view text) {
            if (const Scene* current = Scene::Current(); current && current != scene_.get()) return;
            trace_.Event("log", {{"level", LogLevelName(level)}, {"text", text}});
        });
    }
    if (!options_.recordPath.empty() && !recorder_.Open(options_.recordPath)) return false;
    haptics_.Start(options_.headless);
    const int w = options_.screenWidth, h = options_.screenHeight;
    // A headless run draws only when it has a picture to save, and then
    // through a context that needs no display. Without one, the null renderer
    // only answers the camera's screen queries: nothing describes frames for
    // it (no view, no interface draw list).
    if (options_.headless && options_.screenshotPath.empty()) {
        renderer_ = std::make_unique<NullRenderer>(w, h);
        return true;
    }
    if (options_.headless) {
        offscreen_ = OffscreenGlContext::Create();
        if (!offscreen_) return false;
        // Nobody sees the other frames.
        rendering_.SetDrawnFrame(options_.screenshotFrame);
    } else {
        WindowOptions wo;
        wo.width = w;
        wo.height = h;
        wo.windowWidth = options_.windowWidth;
        wo.windowHeight = options_.windowHeight;
        if (!options_.screenGiven && settings_.HasKey(kWindowWidth) && settings_.HasKey(kWindowHeight))
            wo.placement = WindowRect{settings_.GetInt(kWindowX), settings_.GetInt(kWindowY), settings_.GetInt(kWindowWidth),
                                      settings_.GetInt(kWindowHeight)};
        wo.fullscreen = options_.fullscreen.value_or(settings_.GetInt(kFullscreen, 0) == 1);
        wo.iconPng = options_.windowIcon;
        wo.appClass = "kickback";
        window_ = Window::Open(wo);
        if (!window_) return false;
        // Only a window run is heard (unless muted); headless runs trace their sounds.
        if (!options_.mute) sound_.OpenDevice();
    }
    GlRendererOptions ro;
    ro.width = w;
    ro.height = h;
    renderer_ = GlRenderer::Create(ro);
    rendering_.SetRenderer(renderer_.get());
    return renderer_ != nullptr;
}

UiSystem& App::InstallUi() {
    KB_CHECK(!ui_, "the interface is installed once");
    ui_.emplace(*scene_, pointer_, ScreenSize(), options_.contentDir);
    SetTargetFinder([ui = &*ui_](std::string_view name) { return ui->FindElementCentre(name); });
    SetUiBuilder([ui = &*ui_](UiDrawList& list) { ui->BuildDrawList(list); });
    return *ui_;
}

void App::RenderPass(Scene& scene) {
    if (!renderer_) return;
    if (options_.screenshotPath.empty() || scene.GetTime().frameCount != options_.screenshotFrame) return;
    if (!renderer_->SaveScreenshot(options_.screenshotPath)) screenshotFailed_ = true;
    // Set even when saving failed, so Run does not also report a frame that was never reached; the
    // failure itself shows in ExitCode.
    screenshotTaken_ = true;
}

void App::SetInputScript(InputScript script) {
    // finder_ is looked up at each call, so the script may be set before the interface is
    // installed; with no finder a name yields nothing.
    script_.emplace(std::move(script), [this](std::string_view name) { return finder_ ? finder_(name) : std::nullopt; });
}

bool App::Step(float dt, const std::vector<PointerEvent>& live) {
    scene_->MakeCurrent();
    const int64_t frame = scene_->GetTime().frameCount + 1;
    pointer_.BeginFrame();
    bool keepGoing = script_ ? script_->Play(frame, pointer_, keyboard_) : true;
    for (const PointerEvent& e : live) pointer_.Apply(e);
    recorder_.Frame(frame, pointer_.FrameEvents(), keyboard_);
    scene_->RunFrame(dt);
    // Keys count for the frame that saw them; the window's come in before the next.
    keyboard_.BeginFrame();
    keepGoing = keepGoing && !run_.QuitRequested();
    if (options_.traceEvery > 0 && frame % options_.traceEvery == 0 && trace_.Enabled()) {
        trace_.Event("sample", sampler_ ? sampler_() : nlohmann::json::object());
    }
    return keepGoing;
}

bool App::RunEnds() const {
    // With a frame count given, a saved screenshot does not stop the run, but a failed one still
    // does through ExitCode.
    return ExitCode() != 0 || StopSignal::Caught() != 0 || (screenshotTaken_ && !options_.frames);
}

int App::ExitCode() const { return screenshotFailed_ || trace_.Failed() || (script_ && script_->Failed()) ? 1 : 0; }

int App::Run() {
    int code = window_ ? RunWindow() : RunHeadless();
    const int64_t lastFrame = scene_->GetTime().frameCount;
    // Finish stands first in the condition so the recording is closed even when the run has
    // already failed; an earlier error code is kept.
    if (!recorder_.Finish(lastFrame) && code == 0) code = 1;
    // A run cut short by a stop signal is excused from its screenshot.
    if (!options_.screenshotPath.empty() && !screenshotTaken_ && StopSignal::Caught() == 0) {
        Log::Error("--screenshot {}: the run ended at frame {}, before frame {}", options_.screenshotPath, lastFrame,
                   options_.screenshotFrame);
        if (code == 0) code = 1;
    }
    return code;
}

int App::RunHeadless() {
    const float dt = options_.dt.value_or(1.f / 60.f);
    RunFramesUnpaced([this, dt, n = int64_t(0)]() mutable {
        return Continues((!options_.frames || n++ < *options_.frames) && Step(dt) && !RunEnds());
    });
    return ExitCode();
}

int App::RunWindow() {
    windowClock_ = SDL_GetPerformanceCounter();
    RunFrameLoop([this, n = int64_t(0)]() mutable { return Continues((!options_.frames || n++ < *options_.frames) && WindowFrame()); });
    RememberWindow();
    return ExitCode();
}

// In the browser nothing runs after the loop's last frame (the page keeps the
// program, it does not return from the loop): what the last frame wrote is
// handed to the store's writer here, which commits it there and then.
bool App::Continues(bool more) {
    if (!more) progress_->Flush(std::chrono::milliseconds(0));
    return more;
}

bool App::WindowFrame() {
    windowEvents_.clear();
    if (!window_->PollEvents(windowEvents_)) return false;
    for (Key key : window_->TakeKeys()) keyboard_.Press(key);
    if (window_->TakeFocusLost()) keyboard_.LoseFocus();
    uint64_t now = SDL_GetPerformanceCounter();
    float dt = options_.dt.value_or(float(double(now - windowClock_) / double(SDL_GetPerformanceFrequency())));
    windowClock_ = now;
    // The game asks for its frame rate through the clock.
    if (int fps = scene_->GetTime().targetFrameRate; fps > 0 && fps != window_->TargetFrameRate())
        window_->SetTargetFrameRate(fps);
    window_->SetPointerLocked(pointer_.Locked());
    haptics_.SetPlayedPad(window_->PlayedPad());
    if (!Step(dt, windowEvents_) || RunEnds()) return false;
    auto vp = window_->Viewport();
    static_cast<GlRenderer&>(*renderer_).Present(window_->DrawableWidth(), window_->DrawableHeight(), vp.x, vp.y, vp.z, vp.w);
    if (kLoopPacesFrames) window_->SwapBuffers();
    return true;
}

void App::RememberWindow() {
    if (!settings_.IsPersistent()) return; // no next run to open it there
    const WindowRect r = window_->Placement();
    const int fullscreen = window_->Fullscreen() ? 1 : 0;
    const bool same = settings_.GetInt(kWindowX, -1) == r.x && settings_.GetInt(kWindowY, -1) == r.y &&
                      settings_.GetInt(kWindowWidth) == r.width && settings_.GetInt(kWindowHeight) == r.height &&
                      settings_.GetInt(kFullscreen, -1) == fullscreen;
    if (!same && r.width > 0 && r.height > 0)
        settings_.SetInts({{kWindowX, r.x}, {kWindowY, r.y}, {kWindowWidth, r.width}, {kWindowHeight, r.height},
                           {kFullscreen, fullscreen}});
}

} // namespace kb
