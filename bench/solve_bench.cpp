// The solver's speed on the first level, all within one run:
//
// BM_SolverFrames plays the level as a candidate does (a LevelRun after
// the start tap, the shipped winning replay's presses) in this process:
// `x_real_time` is game seconds played per wall second on one core.
//
// BM_SolverJobs/J runs one search (two generations, so the same
// candidates) with 1 job and with J: candidates per wall second of each,
// game time per wall second per core (`x_real_time_per_core`, the forks and
// hand-overs included), and `speedup`, J jobs' candidates per second over
// 1 job's.
//
// BM_DifficultyCurve/J measures the first level's difficulty curve with J
// jobs: seconds a level, and game time per wall second per core.
#include "app/game_types.h"
#include "engine/input/input_script.h"
#include "solve/difficulty_curve.h"
#include "solve/level_run.h"
#include "solve/solver.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kb {
namespace {

const std::filesystem::path kContent = KICKBACK_SOURCE_DIR "/content";

void BM_SolverFrames(benchmark::State& state) {
    RegisterGameTypes();
    std::string error;
    std::optional<InputScript> replay = InputScript::Load((kContent / "replays" / WinReplayName(1)).string(), &error);
    if (!replay) {
        state.SkipWithError(error.c_str());
        return;
    }
    std::vector<TimedPointerEvent> presses;
    for (const ScriptEvent& e : replay->Events()) {
        if (e.frame <= LevelRun::kReadyFrame) continue;
        switch (e.kind) {
        case ScriptEvent::Kind::Down: presses.push_back({e.frame, {PointerEvent::Kind::Down, e.position}}); break;
        case ScriptEvent::Kind::Move: presses.push_back({e.frame, {PointerEvent::Kind::Move, e.position}}); break;
        case ScriptEvent::Kind::Up: presses.push_back({e.frame, {PointerEvent::Kind::Up, presses.empty() ? Vec2(0.f) : presses.back().event.position}}); break;
        default: break;
        }
    }
    const int64_t last = presses.empty() ? LevelRun::kStartFrame + 600 : presses.back().frame;
    double seconds = 0.0;
    long long frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        LevelRun run(kContent, 1);
        if (!run.Start()) {
            state.SkipWithError("the game did not start");
            return;
        }
        const int64_t from = run.Status().frame;
        state.ResumeTiming();
        const auto begin = std::chrono::steady_clock::now();
        run.Play(presses, last);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        frames += run.Status().frame - from;
    }
    state.counters["frames"] = double(frames) / double(state.iterations());
    state.counters["ms_per_frame"] = seconds * 1000.0 / double(frames);
    state.counters["x_real_time"] = double(frames) * LevelRun::kFrameSeconds / seconds;
}
BENCHMARK(BM_SolverFrames)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same search with `jobs` jobs.
SolveResult Search(int jobs) {
    SolveOptions o;
    o.level = 1;
    o.contentDir = kContent;
    o.jobs = jobs;
    o.beamWidth = 16;
    o.maxGenerations = 2;
    o.quiet = true;
    o.out = (std::filesystem::temp_directory_path() / "kickback-solve-bench.txt").string();
    SolveResult r = Solve(o, stderr);
    std::filesystem::remove(o.out);
    return r;
}

void BM_SolverJobs(benchmark::State& state) {
    RegisterGameTypes();
    const int jobs = int(state.range(0));
    SolveResult one, many;
    for (auto _ : state) {
        one = Search(1);
        many = Search(jobs);
    }
    const double oneRate = double(one.candidates) / one.seconds, manyRate = double(many.candidates) / many.seconds;
    state.counters["candidates"] = double(many.candidates);
    state.counters["candidates_per_s_1_job"] = oneRate;
    state.counters["candidates_per_s"] = manyRate;
    state.counters["speedup"] = manyRate / oneRate;
    state.counters["x_real_time_per_core_1_job"] = double(one.frames) * LevelRun::kFrameSeconds / one.seconds;
    state.counters["x_real_time_per_core"] = double(many.frames) * LevelRun::kFrameSeconds / (many.seconds * jobs);
}
BENCHMARK(BM_SolverJobs)->Arg(4)->Unit(benchmark::kSecond)->Iterations(1);

// The first level's difficulty curve with `jobs` jobs, as make levels-check
// measures it: wall seconds a level, the frames its players played, and
// game time per wall second per core.
void BM_DifficultyCurve(benchmark::State& state) {
    RegisterGameTypes();
    const int jobs = int(state.range(0));
    DifficultyCurve curve;
    double seconds = 0.0;
    for (auto _ : state) {
        const auto begin = std::chrono::steady_clock::now();
        curve = MeasureCurve({kContent, 1, jobs});
        seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        if (!curve.measured) {
            state.SkipWithError("the game did not start");
            return;
        }
    }
    state.counters["frames"] = double(curve.frames);
    state.counters["x_real_time_per_core"] = double(curve.frames) * LevelRun::kFrameSeconds / (seconds * jobs);
}
BENCHMARK(BM_DifficultyCurve)->Arg(4)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace
} // namespace kb
