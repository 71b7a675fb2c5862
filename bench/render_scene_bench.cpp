// The scene side of a game-sized frame: 500 drawn objects as scene objects
// with MeshRenderers (220 of them in 20 ragdoll-sized figures), a camera, a
// sun, a level environment with fog and a sky, and two looping particle
// effects of about 200 particles each. Measures a whole scene frame (the
// render system stepping the effects, building the view from the
// components and handing it over) with the null renderer; building the
// view alone; and the frame drawn by the GL renderer (GPU work waited for
// outside the timed part; see render_bench.cpp for GALLIUM_NOOP). Heap
// allocations per steady frame are counted with the replaced operator new.
#include "allocation_counter.h"
#include "bench_gl.h"

#include "session/demo_scene.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/directional_light.h"
#include "engine/renderer/gl_renderer.h"
#include "engine/render/material_library.h"
#include "engine/render/mesh_renderer.h"
#include "engine/renderer/null_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_environment.h"
#include "engine/render/render_system.h"

#include <benchmark/benchmark.h>

#include <string>

namespace kb {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kFigures = 20;
constexpr int kDrawn = 500;
// Long enough for the effects to reach their steady particle count.
constexpr int kWarmFrames = 240;
constexpr int kCountedFrames = 1000;

class SceneFixture {
public:
    /// `look`: the sky draws a backdrop of clouds and three silhouette layers,
    /// and the effects are turning confetti and shards, as the game's are.
    explicit SceneFixture(Renderer& renderer, bool look = false) : rendering_(&renderer) {
        materials_.Serve(scene_);
        for (int i = 0; i < 4; ++i) Lit("body" + std::to_string(i), Color(0.2f + 0.2f * i, 0.4f, 0.9f - 0.2f * i, 1.f));
        Lit("skin", Color(1.f, 0.8f, 0.65f, 1.f));
        for (int i = 0; i < 3; ++i) Lit("block" + std::to_string(i), Color(0.3f + 0.3f * i, 0.7f, 0.6f, 1.f));
        Lit("gold", Color(1.f, 0.8f, 0.2f, 1.f));
        MaterialSettings sky{.name = "sky", .shader = ShaderKind::SkyGradient};
        if (look)
            sky.colors = {{"_CloudColor", Color(1.f, 1.f, 1.f, 0.9f)},
                          {"_FarColor", Color(0.8f, 0.9f, 0.95f, 1.f)},
                          {"_MidColor", Color(0.75f, 0.9f, 0.8f, 1.f)},
                          {"_NearColor", Color(0.7f, 0.88f, 0.75f, 1.f)}};
        materials_.Add(sky);

        SceneObject& camera = scene_.CreateObject("Camera");
        camera.SetTag(Camera::kMainTag);
        camera.GetTransform().SetPositionAndRotation(Vec3(0.f, 10.f, -22.f), Euler(18.f, 0.f, 0.f));
        camera.AddBehaviour<Camera>();
        scene_.CreateObject("Sun").AddBehaviour<DirectionalLight>()->shadowDistance = 60.f;
        auto* env = scene_.CreateObject("Environment").AddBehaviour<RenderEnvironment>();
        env->fogEnabled = true;
        env->fogDensity = 0.015f;
        env->skyMaterial = "sky";

        Shape("plane", "block0", Vec3(0, 0, 20), Identity(), Vec3(5.f, 1.f, 6.f));
        drawn_ += kFigures * DemoScene::kFigureParts;
        for (int f = 0; f < kFigures; ++f) {
            Vec3 at(-8.f + 4.f * (f % 5), 1.f + 0.5f * (f % 3), 4.f * (f / 5));
            DemoScene::AddFigure(scene_, at, Euler(0.f, 180.f + 17.f * f, 0.f), 10.f * (f % 6), "body" + std::to_string(f % 4), "skin");
        }
        for (int i = 0; drawn_ < kDrawn; ++i) {
            Vec3 at(-12.f + 1.7f * (i % 15), 0.5f + 0.3f * (i % 4), -2.f + 2.1f * (i / 15));
            if (i % 7 == 0)
                Shape("cylinder", "gold", at + Vec3(0, 1, 0), Euler(90, 13.f * i, 0), Vec3(0.4f, 0.04f, 0.4f));
            else if (i % 5 == 0)
                Shape("sphere", "block" + std::to_string(i % 3), at, Identity(), Vec3(0.6f));
            else
                Shape("box", "block" + std::to_string(i % 3), at, Euler(0, 7.f * i, 0), Vec3(1.f, 0.6f + 0.1f * (i % 5), 1.f));
        }
        for (float x : {-4.f, 4.f}) {
            SceneObject& o = scene_.CreateObject("Effect");
            o.GetTransform().SetPosition(Vec3(x, 1.f, 6.f));
            ParticleSystem* effect = o.AddBehaviour<ParticleSystem>();
            effect->settings.rateOverTime = 100.f;
            effect->settings.startLifetime = 2.f;
            effect->settings.gravityModifier = 0.5f;
            if (look) effect->settings.sprite = x < 0.f ? ParticleSprite::Confetti : ParticleSprite::Shard;
        }
        scene_.AddSystem(&rendering_);
        for (int i = 0; i < kWarmFrames; ++i) scene_.RunFrame(kDt);
    }

    Scene& GetScene() { return scene_; }
    RenderSystem& Rendering() { return rendering_; }

    /// Heap allocations per frame over `frames` more frames.
    /// Heap calls a frame at the C allocator, and the part of them through operator new.
    double AllocationsPerFrame(int frames, double* newPerFrame = nullptr) {
        const std::size_t before = HeapAllocations(), newBefore = NewAllocations();
        for (int i = 0; i < frames; ++i) scene_.RunFrame(kDt);
        if (newPerFrame) *newPerFrame = double(NewAllocations() - newBefore) / frames;
        return double(HeapAllocations() - before) / frames;
    }

private:
    void Lit(std::string name, Color color) { materials_.Add({.name = std::move(name), .colors = {{"_Color", color}}}); }
    void Shape(const char* mesh, std::string material, Vec3 at, Quat rotation, Vec3 scale) {
        SceneObject& o = scene_.CreateObject(mesh);
        o.GetTransform().SetPositionAndRotation(at, rotation);
        o.GetTransform().SetLocalScale(scale);
        auto* r = o.AddBehaviour<MeshRenderer>();
        r->mesh = mesh;
        r->material = std::move(material);
        ++drawn_;
    }

    MaterialLibrary materials_;
    Scene scene_;
    RenderSystem rendering_;
    int drawn_ = 0;
};

void Report(benchmark::State& state, SceneFixture& fixture, double allocations) {
    state.counters["items"] = double(fixture.Rendering().View().items.size());
    state.counters["effects"] = double(fixture.Rendering().View().particles.size());
    state.counters["allocs_per_frame"] = allocations;
}

void BM_SceneFrameHeadless(benchmark::State& state) {
    NullRenderer renderer(540, 960);
    SceneFixture fixture(renderer);
    for (auto _ : state) fixture.GetScene().RunFrame(kDt);
    Report(state, fixture, fixture.AllocationsPerFrame(kCountedFrames));
    state.counters["particles"] = renderer.Stats().particles;
}
BENCHMARK(BM_SceneFrameHeadless)->Unit(benchmark::kMicrosecond);

void BM_SceneBuildView(benchmark::State& state) {
    NullRenderer renderer(540, 960);
    SceneFixture fixture(renderer);
    for (auto _ : state) {
        fixture.Rendering().BuildView(fixture.GetScene(), renderer.Meshes());
        benchmark::DoNotOptimize(fixture.Rendering().View().items.data());
    }
    std::size_t before = HeapAllocations();
    for (int i = 0; i < kCountedFrames; ++i) fixture.Rendering().BuildView(fixture.GetScene(), renderer.Meshes());
    Report(state, fixture, double(HeapAllocations() - before) / kCountedFrames);
}
BENCHMARK(BM_SceneBuildView)->Unit(benchmark::kMicrosecond);

// Argument 1: the scene in the game's look (a layered sky, turning sprites).
void BM_SceneFrameGl(benchmark::State& state) {
    GlRenderer* renderer = BenchRendererOrSkip(state);
    if (!renderer) return;
    renderer->SetInstancing(true);
    SceneFixture fixture(*renderer, state.range(0) != 0);
    glFinish();
    for (auto _ : state) {
        fixture.GetScene().RunFrame(kDt);
        state.PauseTiming();
        glFinish();
        state.ResumeTiming();
    }
    double newPerFrame = 0.0;
    Report(state, fixture, fixture.AllocationsPerFrame(100, &newPerFrame));
    state.counters["new_per_frame"] = newPerFrame;
    state.counters["draw_calls"] = renderer->Stats().drawCalls;
}
BENCHMARK(BM_SceneFrameGl)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kb
