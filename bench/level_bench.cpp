// The shipped game's first level, headless, with the player firing: the
// pointer is pressed and dragged down and to the left, held for 0.8 s and
// let go for 0.4 s, over and over, so the character flies by the recoil of
// its shots while the enemies chase it. The frame's cost is split into the
// physics world's own simulation step and everything else (pose syncing and
// contact events, behaviours, routines, animation, particles, the view and
// the interface built for the null renderer), both given as ratios to the
// simulation step alone. Heap allocations per frame are counted over the
// same frames: shots copy flashes and bullets, so firing frames allocate.
#include "allocation_counter.h"

#include "app/game_session.h"
#include "engine/physics/physics_system.h"
#include "flow/game_types.h"
#include "ui/ui_manager.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace kb {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr int kSettleFrames = 10; // the level is built and the start screen shown
constexpr int kPlayedFrames = 600;
constexpr int kCycleFrames = 72; // 0.8 s held, 0.4 s released
constexpr int kHeldFrames = 48;
const Vec2 kPress{270.f, 600.f};
const Vec2 kDrag{200.f, 520.f};

AppOptions BenchOptions() {
    AppOptions o;
    o.headless = true;
    o.savePath = ":memory:";
    o.dt = kDt;
    o.seed = 7;
    return o;
}

/// The pointer events of played frame `i`, made once so that the counted
/// allocations are the game's own.
const std::vector<PointerEvent>& Input(int i) {
    static const std::vector<PointerEvent> down{{PointerEvent::Kind::Down, kPress}};
    static const std::vector<PointerEvent> drag{{PointerEvent::Kind::Move, kDrag}};
    static const std::vector<PointerEvent> up{{PointerEvent::Kind::Up, kDrag}};
    static const std::vector<PointerEvent> none;
    switch (i % kCycleFrames) {
    case 0: return down;
    case 2: return drag;
    case kHeldFrames: return up;
    default: return none;
    }
}

void BM_LevelFrame(benchmark::State& state) {
    RegisterGameTypes();
    double frameSeconds = 0.0, stepSeconds = 0.0;
    long long frames = 0, steps = 0;
    size_t allocations = 0;
    for (auto _ : state) {
        state.PauseTiming();
        GameSession session(BenchOptions(), KICKBACK_SOURCE_DIR "/content");
        if (!session.Start("game")) {
            state.SkipWithError("the game scene did not load");
            return;
        }
        App& app = session.GetApp();
        for (int i = 0; i < kSettleFrames; ++i) app.Step(kDt);
        UIManager::Instance()->OnStartGameClick();
        const PhysicsSystem::StepStats before = app.GetPhysics().Stats();
        const size_t heapBefore = HeapAllocations();
        state.ResumeTiming();

        for (int i = 0; i < kPlayedFrames; ++i) {
            const auto begin = std::chrono::steady_clock::now();
            app.Step(kDt, Input(i));
            frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        }

        state.PauseTiming();
        allocations += HeapAllocations() - heapBefore;
        const PhysicsSystem::StepStats& after = app.GetPhysics().Stats();
        stepSeconds += after.seconds - before.seconds;
        steps += after.steps - before.steps;
        frames += kPlayedFrames;
        state.ResumeTiming();
    }
    state.counters["frame_us"] = 1e6 * frameSeconds / double(frames);
    state.counters["sim_step_us"] = 1e6 * stepSeconds / double(frames);
    state.counters["rest_us"] = 1e6 * (frameSeconds - stepSeconds) / double(frames);
    state.counters["frame_per_step"] = frameSeconds / stepSeconds;
    state.counters["rest_per_step"] = (frameSeconds - stepSeconds) / stepSeconds;
    state.counters["steps_per_frame"] = double(steps) / double(frames);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kb
