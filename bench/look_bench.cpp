// The renderer's own cost on the shipped game's frames. A level is played
// headless by its winning replay to the middle of its play (half-way from
// the start tap to the win its replay reports, in the air among the level's
// blocks, hazards and enemies); the view the game built
// for that frame is then drawn by the GL renderer again and again, GPU work
// waited for outside the timed part (run with GALLIUM_NOOP=1 to leave the
// CPU side alone, see render_bench.cpp). The interface is left out (this
// measures the scene's drawing). Headless runs describe no frames at all:
// the time measured here is what a drawn frame costs on top. Counters:
// draw calls (and of them the shadow pass's) and draw items per frame.
#include "bench_gl.h"

#include "session/game_session.h"
#include "app/game_types.h"
#include "engine/input/input_script.h"
#include "engine/renderer/gl_renderer.h"
#include "engine/render/render_system.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <fmt/format.h>
#include <fstream>
#include <string>

namespace kb {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int64_t kStartTapFrame = 120;
const std::string kContent = KICKBACK_SOURCE_DIR "/content";

// The frame a replay's header says the win is reported on ("... reported on
// frame N"), else the default the screenshots take.
int64_t ReportedWinFrame(const std::string& replay) {
    std::ifstream in(replay);
    const std::string marker = "reported on frame ";
    for (std::string line; std::getline(in, line) && line.starts_with("#");)
        if (const std::size_t at = line.find(marker); at != std::string::npos) return std::atoll(line.c_str() + at + marker.size());
    return 600;
}

void BM_ShippedFrameGl(benchmark::State& state) {
    GlRenderer* renderer = BenchRendererOrSkip(state);
    if (!renderer) return;
    const int level = static_cast<int>(state.range(0));
    RegisterGameTypes();
    std::string error;
    const std::string replay = fmt::format("{}/replays/level-{:02}-win.txt", kContent, level);
    std::optional<InputScript> script = InputScript::Load(replay, &error);
    if (!script) {
        state.SkipWithError(error.c_str());
        return;
    }
    AppOptions options;
    options.headless = true;
    options.savePath = ":memory:";
    options.dt = kDt;
    options.seed = 1;
    options.level = level;
    GameSession session(options, kContent);
    if (!session.Start()) {
        state.SkipWithError("the game did not start");
        return;
    }
    App& app = session.GetApp();
    for (const auto& [name, model] : session.GetContent().Models().Models())
        if (!renderer->Meshes().Find(name)) renderer->Meshes().Add(name, model);
    app.SetInputScript(*script);
    const int64_t middle = (kStartTapFrame + ReportedWinFrame(replay)) / 2;
    for (int64_t f = 0; f < middle; ++f) app.Step(kDt);
    // The frame as the game describes it to a drawing renderer (headless,
    // nothing describes frames): the mesh names resolve in the GL renderer's library.
    app.Rendering().BuildView(app.GetScene(), renderer->Meshes());
    const RenderView& view = app.Rendering().View();
    renderer->SetInstancing(true);
    renderer->Render(view);
    glFinish();
    for (auto _ : state) {
        renderer->Render(view);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["draw_calls"] = renderer->Stats().drawCalls;
    state.counters["shadow_draws"] = renderer->Stats().shadowDrawCalls;
    state.counters["items"] = double(view.items.size());
    state.counters["items_drawn"] = renderer->Stats().itemsDrawn;
}
BENCHMARK(BM_ShippedFrameGl)->ArgName("level")->DenseRange(1, 10)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kb
