/*
 * Builds the scene around a shared registry and trace, then advances it frame by frame. Run
 * repeats Step until the frame limit is reached or the input script says to stop. The app is
 * itself a system of its scene, which is how FrameStart gets called.
 */
#include "engine/platform/app.h"

#include "engine/core/log.h"

namespace kb {

App* App::current_ = nullptr;

App::App(AppOptions options) : options_(std::move(options)), random_(options_.seed) {
    current_ = this;
    progress_ = std::make_unique<ProgressStore>(trace_, options_.savePath.empty() ? ProgressStore::DefaultPath() : options_.savePath);
    scene_ = std::make_unique<Scene>();
    scene_->SetRegistry(&registry_);
    scene_->SetTrace(&trace_);
    scene_->AddSystem(this);
}

// Service answers arrive at the start of a frame, never inside the call that asked.
void App::FrameStart(Scene&) { social_.Update(); }

App::~App() {
    // The scene holds pointers to registry_, trace_ and this app, so it goes first, while they are
    // all still alive.
    scene_.reset();
    if (current_ == this) current_ = nullptr;
}

bool App::Prepare() {
    if (!options_.tracePath.empty()) {
        if (!trace_.Open(options_.tracePath)) return false;
        traceLog_.emplace([this](LogLevel level, std::string_view text) {
            trace_.Event("log", {{"level", LogLevelName(level)}, {"text", text}});
        });
    }
    return true;
}

void App::SetInputScript(InputScript script) {
    // finder_ is read at each lookup, so one installed after the script still takes effect.
    script_.emplace(std::move(script), [this](std::string_view name) { return finder_ ? finder_(name) : std::nullopt; });
}

bool App::Step(float dt) {
    // The number of the frame about to run, shared by script and sampling: with traceEvery at 10,
    // frames 10, 20 and 30 are sampled.
    const int64_t frame = scene_->GetTime().frameCount + 1;
    pointer_.BeginFrame();
    bool keepGoing = script_ ? script_->Play(frame, pointer_) : true;
    scene_->RunFrame(dt);
    if (options_.traceEvery > 0 && frame % options_.traceEvery == 0 && trace_.Enabled()) {
        nlohmann::json fields = sampler_ ? sampler_() : nlohmann::json{{"hips", nullptr}, {"enemies_alive", 0}, {"bullets", 0}};
        trace_.Event("sample", std::move(fields));
    }
    return keepGoing;
}

int App::Run() {
    const float dt = options_.dt.value_or(1.f / 60.f);
    for (int64_t n = 0; !options_.frames || n < *options_.frames; ++n)
        if (!Step(dt)) break;
    return 0;
}

} // namespace kb
