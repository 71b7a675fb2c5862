// The shipped game headless in the benchmarks' own arena
// (bench/content/bench_arena.yaml, played as the second level, so the
// figures stay comparable whatever the levels become), played by the
// arena's winning input (bench_arena_win.txt): the character flies to the
// finish by the recoil of its shots while the enemies chase it.
//
// BM_LevelFrame/N plays it with N enemies: the arena's own two and, for
// more, copies of them standing in a grid on their platforms (the arena is
// 6 m deep; the two platforms hold 100 at most). Measured from the start button's tap to the replay's last
// input: the frame, the physics world's own simulation step and everything
// else (pose syncing and contact events, behaviours, routines, animation,
// particles; a headless run describes no frame to draw); the
// level's start (the frame after the tap); and heap calls at the C allocator:
// on average, on the median frame and how many frames make none (shots copy
// flashes and bullets, whose memory the block heap recycles, so once the
// first shots have filled its lists only lists growing to a new high reach
// malloc), with what Bullet asked of the block heap beside them; and how
// many enemies rest on an average frame (far from the character and not
// chasing it, they sleep). BM_LevelFrameChasing/N plays the same with every
// enemy chasing the character from the tap on, so none of them rests.
//
// BM_GameEnemyStep sets what one game enemy costs a simulation step (the
// slope between the level with 3 and with 100 enemies) against a standing
// ragdoll of the physics benchmarks' humanoid through the same scene layer,
// both in one run: `enemy_per_ragdoll` is the ratio. Far enemies rest, so
// that slope is mostly resting ones; `chasing_per_ragdoll` takes it again
// with every enemy chasing the character from the tap on, all awake.
// The enemies' joints get the solver passes their content asks for (their
// position and velocity iterations together), the benchmark ragdoll the
// physics defaults; `chasing_per_equal_ragdoll` sets the ragdoll's bodies
// to the enemies' counts, so that the two do the same solver work.
// `chasing_awake_per_raw` sets a chasing enemy that is still awake (the
// slope over the enemies neither dead nor fallen out, on an average frame)
// against the same bodies and joints on Bullet alone: the chasing plays'
// worlds after their first frame, copied (BulletWorldCopy) and stepped
// as often, every body awake (`raw_enemy_step_us`, the slope between them).
#include "../tests/engine/physics/scene_humanoid.h"
#include "allocation_counter.h"
#include "bench_content.h"
#include "bullet_world_copy.h"
#include "bench_dir.h"

#include "session/game_session.h"
#include "app/game_types.h"
#include "enemies/enemy_active_ragdoll.h"
#include "enemies/enemy_active_ragdoll_movement.h"
#include "engine/input/input_script.h"
#include "engine/physics/physics_system.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kb {
namespace {

constexpr float kDt = 1.f / 60.f;
constexpr float kFixedStep = 0.02f;  // the project's physics step

AppOptions BenchOptions() {
    AppOptions o;
    o.headless = true;
    o.savePath = ":memory:";
    o.dt = kDt;
    o.seed = 1;
    o.level = 2;
    return o;
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Places the enemy copies: a grid of offsets per enemy spot that stays on
// the spot's platform, clear of the original at the middle of the depth.
std::vector<Vec3> SpotOffsets(float left, float right) {
    std::vector<Vec3> out;
    for (float z : {0.7f, -0.7f, 1.4f, -1.4f, 2.1f, -2.1f, 2.8f, -2.8f, 0.f})
        for (float x = left; x <= right + 1e-3f; x += 0.8f)
            if (x != 0.f || z != 0.f) out.push_back({x, 0.f, z});
    return out;
}

std::vector<Vec3> Joined(std::initializer_list<std::vector<Vec3>> parts) {
    std::vector<Vec3> out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

/// False when the platforms have no room left for `total`.
bool AddEnemies(Scene& scene, int total) {
    std::vector<EnemyActiveRagdoll*> originals = scene.FindAll<EnemyActiveRagdoll>();
    std::sort(originals.begin(), originals.end(), [](auto* a, auto* b) {
        return a->GetTransform().Position().x < b->GetTransform().Position().x;
    });
    // The ledge (6 m wide), and the middle platform behind its cover wall:
    // the first columns fill first, so smaller counts keep their places.
    const std::vector<std::vector<Vec3>> offsets = {Joined({SpotOffsets(-2.f, 0.4f), SpotOffsets(1.2f, 2.f)}),
                                                    Joined({SpotOffsets(-0.8f, 0.8f), SpotOffsets(-1.6f, -1.6f), SpotOffsets(1.6f, 1.6f)})};
    std::vector<size_t> used(originals.size(), 0);
    for (int made = int(originals.size()), spot = 0, full = 0; made < total; spot = (spot + 1) % int(originals.size())) {
        const size_t s = size_t(spot) % offsets.size();
        if (used[size_t(spot)] >= offsets[s].size()) {
            if (++full >= int(originals.size())) return false;
            continue;
        }
        full = 0;
        const SceneObject& source = originals[size_t(spot)]->Owner();
        const Transform& t = source.GetTransform();
        scene.Instantiate(source, t.Position() + offsets[s][used[size_t(spot)]++], t.Rotation(),
                          t.Parent() ? &t.Parent()->Owner() : nullptr);
        ++made;
    }
    return true;
}

// One play-through's figures.
struct LevelRun {
    double frameSeconds = 0.0;
    double stepSeconds = 0.0;  ///< the world's own simulation steps
    long long frames = 0;
    long long steps = 0;
    double startSeconds = 0.0;  ///< the frame after the tap
    size_t startAllocations = 0;
    size_t allocations = 0;
    size_t bulletAllocations = 0;
    std::vector<size_t> perFrame;
    int enemies = 0;
    long long restingFrames = 0;  ///< enemies resting (the dead rest too), summed over the frames
    long long goneFrames = 0;     ///< enemies destroyed (fallen out of the level), summed over the frames
    int solverIterations = 0;     ///< an enemy body's, as its content sets them
    int velocityIterations = 0;
    double rawStepSeconds = 0.0;  ///< the world as it was after the first frame, copied onto Bullet alone
    long long rawSteps = 0;
    int rawBodies = 0, rawConstraints = 0;  ///< in the copy
    /// Enemies neither resting nor destroyed, on an average frame.
    double AwakeEnemies() const { return frames ? double(frames * enemies - restingFrames - goneFrames) / double(frames) : 0.0; }
};

struct Replay {
    InputScript script;
    int64_t first = 0;  ///< the start button's tap
    int64_t last = 0;   ///< the last input
};

const Replay* WinReplay(std::string& error) {
    static std::optional<Replay> replay;
    if (replay) return &*replay;
    std::optional<InputScript> script = InputScript::Load(BenchContent::WinReplay().string(), &error);
    if (!script || script->Events().empty()) {
        if (script) error = "the replay is empty";
        return nullptr;
    }
    const auto tap = std::find_if(script->Events().begin(), script->Events().end(),
                                  [](const ScriptEvent& e) { return e.kind == ScriptEvent::Kind::Tap; });
    // The last input, not the quit line that ends a run after the win.
    const auto last = std::find_if(script->Events().rbegin(), script->Events().rend(),
                                   [](const ScriptEvent& e) { return e.kind != ScriptEvent::Kind::Quit; });
    Replay r{*script, tap == script->Events().end() ? 0 : tap->frame, last == script->Events().rend() ? 0 : last->frame};
    replay = std::move(r);
    return &*replay;
}

// The world copied onto Bullet alone, stepped as often as the game steps in
// `frames` frames, at once: the copy shares the shapes of bodies that the
// play goes on to destroy.
void StepCopy(App& app, int64_t frames, LevelRun& run) {
    BulletWorldCopy copy(app.GetPhysics().World().BulletWorld());
    const long long steps = std::llround(double(frames) * kDt / kFixedStep);
    const auto begin = std::chrono::steady_clock::now();
    for (long long i = 0; i < steps; ++i) copy.Step(kFixedStep);
    run.rawStepSeconds += Seconds(begin);
    run.rawSteps += steps;
    run.rawBodies = copy.Bodies();
    run.rawConstraints = copy.Constraints();
}

// With `raw`, the world after the first played frame is also copied onto
// Bullet alone and stepped (StepCopy).
bool PlayLevel(int enemies, LevelRun& run, std::string& error, bool chasing = false, bool raw = false) {
    RegisterGameTypes();
    const Replay* replay = WinReplay(error);
    if (!replay) return false;
    const std::filesystem::path& content = BenchContent::Directory(error);
    if (content.empty()) return false;
    GameSession session(BenchOptions(), content);
    if (!session.Start()) {
        error = "the game did not start";
        return false;
    }
    App& app = session.GetApp();
    app.SetInputScript(replay->script);
    for (int64_t f = 0; f < replay->first; ++f) app.Step(kDt);
    if (!AddEnemies(app.GetScene(), enemies)) {
        error = "the level has no room for " + std::to_string(enemies) + " enemies";
        return false;
    }
    // Handles: an enemy that falls out of the level is destroyed on the way.
    std::vector<Ref<EnemyActiveRagdoll>> ragdolls;
    for (EnemyActiveRagdoll* r : app.GetScene().FindAll<EnemyActiveRagdoll>()) ragdolls.emplace_back(r);
    run.enemies = int(ragdolls.size());
    if (!ragdolls.empty()) {
        run.solverIterations = ragdolls.front()->solverIterations;
        run.velocityIterations = ragdolls.front()->solverVelocyIterations;
    }
    if (chasing)
        for (EnemyActiveRagdollMovement* m : app.GetScene().FindAll<EnemyActiveRagdollMovement>()) m->isPlayerDetected = true;
    const PhysicsSystem::StepStats before = app.GetPhysics().Stats();
    const size_t heapBefore = HeapAllocations(), bulletBefore = BulletAllocations();
    for (int64_t f = replay->first; f <= replay->last; ++f) {
        const size_t heap = HeapAllocations();
        const auto begin = std::chrono::steady_clock::now();
        app.Step(kDt);
        const double seconds = Seconds(begin);
        run.frameSeconds += seconds;
        run.perFrame.push_back(HeapAllocations() - heap);
        for (const Ref<EnemyActiveRagdoll>& r : ragdolls) {
            if (!r) ++run.goneFrames;
            else if (r->IsResting()) ++run.restingFrames;
        }
        if (f == replay->first + 1) {
            run.startSeconds += seconds;
            run.startAllocations += run.perFrame.back();
        }
        if (raw && f == replay->first) StepCopy(app, replay->last - replay->first, run);
    }
    run.allocations += HeapAllocations() - heapBefore;
    run.bulletAllocations += BulletAllocations() - bulletBefore;
    const PhysicsSystem::StepStats& after = app.GetPhysics().Stats();
    run.stepSeconds += after.seconds - before.seconds;
    run.steps += after.steps - before.steps;
    run.frames += replay->last - replay->first + 1;
    return true;
}

void LevelFrame(benchmark::State& state, bool chasing) {
    LevelRun run;
    std::string error;
    int plays = 0;
    for (auto _ : state) {
        const double before = run.frameSeconds;
        if (!PlayLevel(int(state.range(0)), run, error, chasing)) {
            state.SkipWithError(error.c_str());
            return;
        }
        ++plays;
        state.SetIterationTime(run.frameSeconds - before);  // the played frames alone
    }
    const double frames = double(run.frames);
    state.counters["enemies"] = run.enemies;
    state.counters["frame_us"] = 1e6 * run.frameSeconds / frames;
    state.counters["sim_step_us"] = 1e6 * run.stepSeconds / double(run.steps);
    state.counters["rest_us"] = 1e6 * (run.frameSeconds - run.stepSeconds) / frames;
    state.counters["rest_per_sim"] = (run.frameSeconds - run.stepSeconds) / run.stepSeconds;
    state.counters["start_us"] = 1e6 * run.startSeconds / plays;
    state.counters["start_allocs"] = double(run.startAllocations) / plays;
    state.counters["allocs_per_frame"] = double(run.allocations) / frames;
    state.counters["bullet_allocs_per_frame"] = double(run.bulletAllocations) / frames;
    state.counters["frames_without_allocs"] = double(std::count(run.perFrame.begin(), run.perFrame.end(), size_t(0))) / plays;
    std::nth_element(run.perFrame.begin(), run.perFrame.begin() + run.perFrame.size() / 2, run.perFrame.end());
    state.counters["allocs_median_frame"] = double(run.perFrame[run.perFrame.size() / 2]);
    state.counters["frames"] = frames / plays;
    state.counters["resting_enemies"] = double(run.restingFrames) / frames;
    state.counters["gone_enemies"] = double(run.goneFrames) / frames;
}

void BM_LevelFrame(benchmark::State& state) { LevelFrame(state, false); }
BENCHMARK(BM_LevelFrame)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Repetitions(1);

// Every enemy chasing the character from the tap on: a crowd with none resting.
void BM_LevelFrameChasing(benchmark::State& state) { LevelFrame(state, true); }
BENCHMARK(BM_LevelFrameChasing)->Arg(3)->Arg(10)->Arg(30)->Arg(100)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3)->Repetitions(1);

// BM_LevelEnd plays the same arena on past its win, once with a fresh save
// file on disk and once with ":memory:" (interleaved play by play, so both
// see the machine's same moods): the frame that stores the win (level and
// coins, one transaction) against the play's median frame. The store's
// writer thread takes the commit and its fsync off the game thread, so with
// the file the level end should stay within 2 median frames
// (`end_per_median`, over the plays; `worst_end_per_median`, the worst
// play), as it does in memory.
struct LevelEndRun {
    std::vector<double> frames;  ///< seconds of each frame from the tap on
    double endSeconds = 0.0;     ///< the frame that stored the win
};

// The replays' own frame time (--dt 0.0166667): 1/60 is not quite it, and
// the win needs the replay played exactly.
constexpr float kReplayDt = 0.0166667f;
constexpr int64_t kFramesPastLastInput = 600;  // the win comes about a second after the last input

bool PlayToLevelEnd(const std::string& savePath, LevelEndRun& run, std::string& error) {
    RegisterGameTypes();
    const Replay* replay = WinReplay(error);
    if (!replay) return false;
    AppOptions options = BenchOptions();
    options.savePath = savePath;
    options.dt = kReplayDt;
    const std::filesystem::path& content = BenchContent::Directory(error);
    if (content.empty()) return false;
    GameSession session(options, content);
    if (!session.Start()) {
        error = "the game did not start";
        return false;
    }
    App& app = session.GetApp();
    if (savePath != ":memory:" && !app.Progress().IsPersistent()) {
        error = "the save file fell back to memory";
        return false;
    }
    app.SetInputScript(replay->script);
    for (int64_t f = 0; f < replay->first; ++f) app.Step(kReplayDt);
    const int level = app.Progress().GetInt("Level");
    bool ended = false;
    for (int64_t f = replay->first; f <= replay->last + kFramesPastLastInput; ++f) {
        const auto begin = std::chrono::steady_clock::now();
        app.Step(kReplayDt);
        const double seconds = Seconds(begin);
        run.frames.push_back(seconds);
        if (!ended && app.Progress().GetInt("Level") != level) {
            ended = true;
            run.endSeconds = seconds;
        }
    }
    if (!ended) error = "the replay did not win the level";
    return ended;
}

double Median(std::vector<double> values) {
    std::nth_element(values.begin(), values.begin() + ptrdiff_t(values.size() / 2), values.end());
    return values[values.size() / 2];
}

void BM_LevelEnd(benchmark::State& state) {
    static BenchDir dir("kickback-level-bench");
    double worstFile = 0.0, worstMemory = 0.0, endFile = 0.0, endMemory = 0.0, medianFile = 0.0, medianMemory = 0.0;
    int plays = 0;
    for (auto _ : state) {
        LevelEndRun file, memory;
        std::string error;
        if (!PlayToLevelEnd(dir.Fresh("progress"), file, error) || !PlayToLevelEnd(":memory:", memory, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        const double mf = Median(file.frames), mm = Median(memory.frames);
        worstFile = std::max(worstFile, file.endSeconds / mf);
        worstMemory = std::max(worstMemory, memory.endSeconds / mm);
        endFile += file.endSeconds;
        endMemory += memory.endSeconds;
        medianFile += mf;
        medianMemory += mm;
        ++plays;
    }
    state.counters["median_frame_us"] = 1e6 * medianFile / plays;
    state.counters["end_frame_us"] = 1e6 * endFile / plays;
    state.counters["end_per_median"] = endFile / medianFile;
    state.counters["worst_end_per_median"] = worstFile;  // the worst play
    state.counters["memory_median_frame_us"] = 1e6 * medianMemory / plays;
    state.counters["memory_end_frame_us"] = 1e6 * endMemory / plays;
    state.counters["memory_end_per_median"] = endMemory / medianMemory;
    state.counters["memory_worst_end_per_median"] = worstMemory;
    state.counters["end_file_per_memory"] = endFile / endMemory;
}
BENCHMARK(BM_LevelEnd)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(1);

// A standing humanoid of the physics benchmarks, through the scene layer;
// with `iterations`, every body gets those solver counts instead of the defaults.
double RagdollStepSeconds(int n, int steps, std::optional<std::pair<int, int>> iterations = {}) {
    PhysicsSystem physics(test::AwakeWorld());
    Scene scene;
    scene.AddSystem(&physics);
    SceneObject& ground = scene.CreateObject("Ground");
    ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
    ground.AddBehaviour<BoxCollider>()->SetSize({200.f, 1.f, 200.f});
    std::unique_ptr<Template> humanoid = test::HumanoidTemplate();
    for (int i = 0; i < n; ++i)
        for (Body* b : test::SpawnHumanoid(scene, *humanoid, test::HumanoidGridFeet(i)).bodies)
            if (iterations) {
                b->SetSolverIterations(iterations->first);
                b->SetSolverVelocityIterations(iterations->second);
            }
    for (int i = 0; i < 50; ++i) scene.RunFrame(0.02f);
    const PhysicsSystem::StepStats before = physics.Stats();
    for (int i = 0; i < steps; ++i) physics.FixedStep(scene, 0.02f);
    return (physics.Stats().seconds - before.seconds) / double(physics.Stats().steps - before.steps);
}

void BM_GameEnemyStep(benchmark::State& state) {
    constexpr int kFew = 3, kMany = 100;
    double enemy = 0.0, chasing = 0.0, chasingAwake = 0.0, raw = 0.0, ragdoll = 0.0, equalRagdoll = 0.0;
    LevelRun fewRaw, manyRaw;
    int rounds = 0;
    const auto perStep = [](const LevelRun& r) { return r.stepSeconds / double(r.steps); };
    const auto slope = [&](const LevelRun& few, const LevelRun& many) {
        return (perStep(many) - perStep(few)) / double(many.enemies - few.enemies);
    };
    for (auto _ : state) {
        LevelRun few, many, fewChasing, manyChasing;
        std::string error;
        if (!PlayLevel(kFew, few, error) || !PlayLevel(kMany, many, error) || !PlayLevel(kFew, fewChasing, error, true, true) ||
            !PlayLevel(kMany, manyChasing, error, true, true)) {
            state.SkipWithError(error.c_str());
            return;
        }
        enemy += slope(few, many);
        chasing += slope(fewChasing, manyChasing);
        // Chasing enemies die on the way (shot, fallen): per enemy still awake.
        chasingAwake += (perStep(manyChasing) - perStep(fewChasing)) / (manyChasing.AwakeEnemies() - fewChasing.AwakeEnemies());
        raw += (manyChasing.rawStepSeconds / double(manyChasing.rawSteps) - fewChasing.rawStepSeconds / double(fewChasing.rawSteps)) /
               double(manyChasing.enemies - fewChasing.enemies);
        fewRaw = fewChasing;
        manyRaw = manyChasing;
        ragdoll += RagdollStepSeconds(kMany, int(many.steps)) / kMany;
        equalRagdoll += RagdollStepSeconds(kMany, int(many.steps), std::pair{many.solverIterations, many.velocityIterations}) / kMany;
        ++rounds;
    }
    state.counters["enemy_step_us"] = 1e6 * enemy / rounds;
    state.counters["chasing_enemy_step_us"] = 1e6 * chasing / rounds;
    state.counters["chasing_awake_enemy_step_us"] = 1e6 * chasingAwake / rounds;
    state.counters["raw_enemy_step_us"] = 1e6 * raw / rounds;
    state.counters["chasing_awake_per_raw"] = chasingAwake / raw;
    state.counters["raw_bodies_per_enemy"] = double(manyRaw.rawBodies - fewRaw.rawBodies) / (kMany - kFew);
    state.counters["raw_constraints_per_enemy"] = double(manyRaw.rawConstraints - fewRaw.rawConstraints) / (kMany - kFew);
    state.counters["ragdoll_step_us"] = 1e6 * ragdoll / rounds;
    state.counters["enemy_per_ragdoll"] = enemy / ragdoll;
    state.counters["chasing_per_ragdoll"] = chasing / ragdoll;
    state.counters["equal_ragdoll_step_us"] = 1e6 * equalRagdoll / rounds;
    state.counters["chasing_per_equal_ragdoll"] = chasing / equalRagdoll;
}
BENCHMARK(BM_GameEnemyStep)->Unit(benchmark::kMillisecond)->Iterations(2)->Repetitions(1);

} // namespace
} // namespace kb
