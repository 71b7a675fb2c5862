// The shipped game's first level, headless, played by its winning replay
// (content/replays/level-01-win.txt): the character flies to the finish by the
// recoil of its shots while the enemies chase it. Measured: the frames from
// the start button's tap to the replay's last input, each split into the
// physics world's own simulation step and everything else (pose syncing and
// contact events, behaviours, routines, animation, particles, the view and
// the interface built for the null renderer), both given as ratios to the
// simulation step alone. Heap allocations are counted over the same
// frames: on average, and on the median frame (shots copy flashes and
// bullets, so firing frames allocate; the frames between should not).
#include "allocation_counter.h"

#include "app/game_session.h"
#include "app/game_types.h"
#include "engine/input/input_script.h"
#include "engine/physics/physics_system.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace kb {
namespace {

constexpr float kDt = 1.f / 60.f;
const std::string kContent = KICKBACK_SOURCE_DIR "/content";

AppOptions BenchOptions() {
    AppOptions o;
    o.headless = true;
    o.savePath = ":memory:";
    o.dt = kDt;
    o.seed = 1;
    return o;
}

void BM_LevelFrame(benchmark::State& state) {
    RegisterGameTypes();
    std::string error;
    const std::optional<InputScript> replay = InputScript::Load(kContent + "/replays/level-01-win.txt", &error);
    if (!replay || replay->Events().empty()) {
        state.SkipWithError(replay ? "the replay is empty" : error.c_str());
        return;
    }
    // Played: from the first tap (the start button) to the last input.
    const auto tap = std::find_if(replay->Events().begin(), replay->Events().end(),
                                  [](const ScriptEvent& e) { return e.kind == ScriptEvent::Kind::Tap; });
    const int64_t first = tap == replay->Events().end() ? 0 : tap->frame;
    const int64_t last = replay->Events().back().frame;

    double frameSeconds = 0.0, stepSeconds = 0.0;
    long long frames = 0, steps = 0;
    size_t allocations = 0;
    std::vector<size_t> perFrame;
    perFrame.reserve(size_t(last - first + 1) * 8);
    for (auto _ : state) {
        state.PauseTiming();
        GameSession session(BenchOptions(), kContent);
        if (!session.Start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        App& app = session.GetApp();
        app.SetInputScript(*replay);
        for (int64_t f = 0; f < first; ++f) app.Step(kDt);
        const PhysicsSystem::StepStats before = app.GetPhysics().Stats();
        const size_t heapBefore = HeapAllocations();
        state.ResumeTiming();

        for (int64_t f = first; f <= last; ++f) {
            const size_t heap = HeapAllocations();
            const auto begin = std::chrono::steady_clock::now();
            app.Step(kDt);
            frameSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            perFrame.push_back(HeapAllocations() - heap);
        }

        state.PauseTiming();
        allocations += HeapAllocations() - heapBefore;
        const PhysicsSystem::StepStats& after = app.GetPhysics().Stats();
        stepSeconds += after.seconds - before.seconds;
        steps += after.steps - before.steps;
        frames += last - first + 1;
        state.ResumeTiming();
    }
    state.counters["frames"] = double(last - first + 1);
    state.counters["frame_us"] = 1e6 * frameSeconds / double(frames);
    state.counters["sim_step_us"] = 1e6 * stepSeconds / double(frames);
    state.counters["rest_us"] = 1e6 * (frameSeconds - stepSeconds) / double(frames);
    state.counters["frame_per_step"] = frameSeconds / stepSeconds;
    state.counters["rest_per_step"] = (frameSeconds - stepSeconds) / stepSeconds;
    state.counters["steps_per_frame"] = double(steps) / double(frames);
    state.counters["allocs_per_frame"] = double(allocations) / double(frames);
    std::nth_element(perFrame.begin(), perFrame.begin() + perFrame.size() / 2, perFrame.end());
    state.counters["allocs_median_frame"] = double(perFrame[perFrame.size() / 2]);
}
BENCHMARK(BM_LevelFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
} // namespace kb
