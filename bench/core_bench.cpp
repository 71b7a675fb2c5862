// Frame dispatch cost: 10,000 behaviours with a per-frame hook plus 1,000
// routines waiting on long timers, against a plain loop of virtual calls
// over the same objects. Heap allocations per steady frame are counted with
// a replaced global operator new.
#include "allocation_counter.h"

#include "engine/core/scene.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace kb {
namespace {

constexpr int kBehaviours = 10'000;
constexpr int kRoutines = 1'000;

class Spinner : public Behaviour {
public:
    static constexpr const char* kTypeName = "BenchSpinner";
    float angle = 0.f;
    void OnFrame() override { angle += 0.5f; }
    Routine Sleep() {
        for (;;) co_await Seconds{1e6f};
    }
};

void BuildScene(Scene& scene, std::vector<Spinner*>& spinners) {
    for (int i = 0; i < kBehaviours; ++i) {
        Spinner* s = scene.CreateObject("s").AddBehaviour<Spinner>();
        spinners.push_back(s);
        if (i < kRoutines) s->StartRoutine(s->Sleep());
    }
    scene.RunFrame(1.f / 60.f); // starts everything
}

template <class F> double SecondsFor(int passes, F&& pass) {
    auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < passes; ++i) pass();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void BM_FrameDispatch(benchmark::State& state) {
    Scene scene;
    std::vector<Spinner*> spinners;
    BuildScene(scene, spinners);
    for (int i = 0; i < 10; ++i) scene.RunFrame(1.f / 60.f); // steady state
    int64_t frames = 0;
    for (auto _ : state) {
        scene.RunFrame(1.f / 60.f);
        ++frames;
    }
    // Counted outside the benchmark loop, whose own bookkeeping allocates.
    constexpr int kCountedFrames = 1000;
    size_t before = HeapAllocations();
    for (int i = 0; i < kCountedFrames; ++i) scene.RunFrame(1.f / 60.f);
    size_t allocations = HeapAllocations() - before;

    // The same objects through a plain loop of virtual calls, same run.
    std::vector<Behaviour*> list(spinners.begin(), spinners.end());
    constexpr int kPasses = 500;
    double plain = SecondsFor(kPasses, [&] {
        for (Behaviour* b : list) b->OnFrame();
        benchmark::ClobberMemory();
    });
    double ours = SecondsFor(kPasses, [&] { scene.RunFrame(1.f / 60.f); });

    state.counters["ns_per_behaviour"] = benchmark::Counter(
        double(kBehaviours) * double(frames), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["ratio_vs_virtual_loop"] = ours / plain;
    state.counters["allocs_per_frame"] = double(allocations) / kCountedFrames;
}
BENCHMARK(BM_FrameDispatch)->Unit(benchmark::kMicrosecond);

void BM_PlainVirtualLoop(benchmark::State& state) {
    Scene scene;
    std::vector<Spinner*> spinners;
    BuildScene(scene, spinners);
    std::vector<Behaviour*> list(spinners.begin(), spinners.end());
    for (auto _ : state) {
        for (Behaviour* b : list) b->OnFrame();
        benchmark::ClobberMemory();
    }
    state.counters["ns_per_behaviour"] = benchmark::Counter(
        double(kBehaviours) * double(state.iterations()), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualLoop)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kb
