// Renderer cost of a game-sized frame: 500 objects, 220 of them in 20
// ragdoll-sized figures of 11 parts, with shadows, fog and a sky. Reports
// draw calls and the main thread's CPU time per frame with instancing on
// and off, and their ratio. The GPU work is waited for outside the timed
// part. Under Mesa's llvmpipe (Xvfb) the driver transforms vertices in
// software on the calling thread, which swamps the renderer's own cost;
// run with GALLIUM_NOOP=1 to have Mesa drop the rendering and measure
// what building and submitting the frame costs:
//   GALLIUM_NOOP=1 xvfb-run -a ./build/release/kickback-bench --benchmark_filter=Render
#include "bench_gl.h"

#include "session/demo_scene.h"
#include "engine/renderer/gl_renderer.h"
#include "engine/renderer/material.h"
#include "engine/renderer/particle_emitter.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace kb {
namespace {

class BenchScene {
public:
    static constexpr int kFigures = 20;
    static constexpr int kObjects = 500;

    BenchScene() {
        for (int i = 0; i < 4; ++i) {
            figureBody_[i] = std::make_unique<Material>(ShaderKind::Lit);
            figureBody_[i]->SetColor("_Color", Color(0.2f + 0.2f * i, 0.4f, 0.9f - 0.2f * i, 1.f));
        }
        skin_ = std::make_unique<Material>(ShaderKind::Lit);
        skin_->SetColor("_Color", Color(1.f, 0.8f, 0.65f, 1.f));
        for (int i = 0; i < 3; ++i) {
            block_[i] = std::make_unique<Material>(ShaderKind::Lit);
            block_[i]->SetColor("_Color", Color(0.3f + 0.3f * i, 0.7f, 0.6f, 1.f));
        }
        gold_ = std::make_unique<Material>(ShaderKind::Lit);
        gold_->SetColor("_Color", Color(1.f, 0.8f, 0.2f, 1.f));
        sky_ = std::make_unique<Material>(ShaderKind::SkyGradient);

        view_.sky = sky_.get();
        view_.camera.position = Vec3(0.f, 10.f, -22.f);
        view_.camera.rotation = Euler(18.f, 0.f, 0.f);
        view_.fog = {true, FogMode::ExponentialSquared, 0.015f, 0.f, 0.f, Color(0.9f, 0.85f, 0.8f, 1.f)};
        view_.light.shadowDistance = 60.f;
        auto& items = view_.items;
        items.push_back({MeshLibrary::kPlane, block_[0].get(), TrsMatrix(Vec3(0, 0, 20), Identity(), Vec3(5.f, 1.f, 6.f))});
        for (int f = 0; f < kFigures; ++f) {
            Vec3 at(-8.f + 4.f * (f % 5), 1.f + 0.5f * (f % 3), 4.f * (f / 5));
            DemoScene::AddFigure(items, at, Euler(0.f, 180.f + 17.f * f, 0.f), 10.f * (f % 6), figureBody_[f % 4].get(), skin_.get());
        }
        int placed = static_cast<int>(items.size());
        for (int i = 0; placed < kObjects; ++i, ++placed) {
            Vec3 at(-12.f + 1.7f * (i % 15), 0.5f + 0.3f * (i % 4), -2.f + 2.1f * (i / 15));
            if (i % 7 == 0) {
                items.push_back({MeshLibrary::kCylinder, gold_.get(), TrsMatrix(at + Vec3(0, 1, 0), Euler(90, 13.f * i, 0), Vec3(0.4f, 0.04f, 0.4f))});
            } else if (i % 5 == 0) {
                items.push_back({MeshLibrary::kSphere, block_[i % 3].get(), TrsMatrix(at, Identity(), Vec3(0.6f))});
            } else {
                items.push_back({MeshLibrary::kBox, block_[i % 3].get(), TrsMatrix(at, Euler(0, 7.f * i, 0), Vec3(1.f, 0.6f + 0.1f * (i % 5), 1.f))});
            }
        }
    }

    const RenderView& View() const { return view_; }

private:
    std::unique_ptr<Material> figureBody_[4], skin_, block_[3], gold_, sky_;
    RenderView view_;
};

void BM_RenderFrame(benchmark::State& state) {
    GlRenderer* renderer = BenchRendererOrSkip(state);
    if (!renderer) return;
    BenchScene scene;
    renderer->SetInstancing(state.range(0) != 0);
    renderer->Render(scene.View());   // uploads meshes, warms the scratch lists
    glFinish();
    for (auto _ : state) {
        renderer->Render(scene.View());
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    state.counters["objects"] = static_cast<double>(scene.View().items.size());
    state.counters["draw_calls"] = renderer->Stats().drawCalls;
    state.counters["shadow_draw_calls"] = renderer->Stats().shadowDrawCalls;
}
BENCHMARK(BM_RenderFrame)->ArgName("instancing")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Both modes in one run, alternating frame by frame, so the ratio compares like with like.
void BM_RenderInstancingRatio(benchmark::State& state) {
    GlRenderer* renderer = BenchRendererOrSkip(state);
    if (!renderer) return;
    BenchScene scene;
    double cpu[2] = {0.0, 0.0};
    int calls[2] = {0, 0};
    for (bool on : {false, true}) {
        renderer->SetInstancing(on);
        renderer->Render(scene.View());
        glFinish();
    }
    for (auto _ : state) {
        for (int mode = 0; mode < 2; ++mode) {
            renderer->SetInstancing(mode == 1);
            double start = ThreadCpuSeconds();
            renderer->Render(scene.View());
            cpu[mode] += ThreadCpuSeconds() - start;
            calls[mode] = renderer->Stats().drawCalls;
            glFinish();
        }
    }
    double frames = static_cast<double>(state.iterations());
    state.counters["cpu_us_single"] = cpu[0] / frames * 1e6;
    state.counters["cpu_us_instanced"] = cpu[1] / frames * 1e6;
    state.counters["cpu_ratio"] = cpu[1] > 0.0 ? cpu[0] / cpu[1] : 0.0;
    state.counters["draw_calls_single"] = calls[0];
    state.counters["draw_calls_instanced"] = calls[1];
    state.counters["draw_call_ratio"] = calls[1] > 0 ? static_cast<double>(calls[0]) / calls[1] : 0.0;
}
BENCHMARK(BM_RenderInstancingRatio)->Unit(benchmark::kMillisecond);

// The CPU side of particles, no GL needed: 1,000 live sparks stepped at 60 Hz.
void BM_ParticleSimulate(benchmark::State& state) {
    ParticleEmitterSettings s;
    s.rateOverTime = 500.f;
    s.startLifetime = 2.f;
    s.maxParticles = 1000;
    s.gravityModifier = 1.f;
    s.colorOverLifetime = ColorGradient{{0.f, Color(1.f)}, {1.f, Color(1.f, 1.f, 1.f, 0.f)}};
    s.sizeOverLifetime = FloatCurve{{0.f, 1.f}, {1.f, 0.f}};
    ParticleEmitter emitter(s, 3);
    emitter.Play();
    for (int i = 0; i < 180; ++i) emitter.Simulate(1.f / 60.f);
    for (auto _ : state) {
        emitter.Simulate(1.f / 60.f);
        benchmark::DoNotOptimize(emitter.Particles().data());
    }
    state.counters["particles"] = emitter.ParticleCount();
}
BENCHMARK(BM_ParticleSimulate)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kb
