/*
 * Opens the window and renderer once, on the first request, and collects what is logged meanwhile,
 * so that each benchmark that finds no renderer can give that text as its reason for skipping.
 */
#include "bench_gl.h"

#include "engine/app/window.h"
#include "engine/core/log.h"
#include "engine/renderer/gl_renderer.h"

#include <ctime>
#include <memory>
#include <string>

namespace kb {

namespace {

// Members are destroyed in reverse order, so the renderer goes before the window it was made
// under.
struct GlSetup {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;
    std::string failure;
};

GlSetup& Gl() {
    static GlSetup setup = [] {
        GlSetup s;
        ScopedLogSink sink([&](LogLevel, std::string_view text) { s.failure += std::string(text); });
        s.window = Window::Open(WindowOptions{.title = "kickback-bench", .width = 540, .height = 960, .resizable = false,
                                              .vsync = false, .hidden = true, .targetFrameRate = 0});
        if (s.window) s.renderer = GlRenderer::Create(GlRendererOptions{.width = 540, .height = 960});
        return s;
    }();
    return setup;
}

} // namespace

GlRenderer* BenchRendererOrSkip(benchmark::State& state) {
    GlSetup& gl = Gl();
    if (!gl.renderer) {
        state.SkipWithError(("no GL context, run under xvfb-run: " + gl.failure).c_str());
        return nullptr;
    }
    return gl.renderer.get();
}

// Time spent blocked or in other threads is not counted; only the difference between two readings
// on the same thread is meaningful.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace kb
