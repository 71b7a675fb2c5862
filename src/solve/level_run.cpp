/*
 * Plays one level headless in fixed-length frames and reads its state off the scene after each
 * one. Start has to succeed before Play: it either taps the start button and plays up to
 * kReadyFrame, or hands a whole script to the game, which Play then runs without events of its
 * own. Both advance the game through Step, which ends in ReadStatus, so their loops decide on the
 * frame just played. status_ carries the frame count from one call to the next.
 */
#include "solve/level_run.h"

#include "enemies/enemy_health.h"
#include "flow/game_manager.h"
#include "player/player_health.h"
#include "player/player_movement.h"
#include "shooting/player_shooting.h"
#include "flow/fall_limit.h"
#include "props/finish.h"

namespace kb {
namespace {

// The order of the tests decides the answer: a killer that is itself a fall limit is a fall, one
// with an EnemyHealth on it or above it is an enemy, and whatever else remains counts as a
// surface.
DeathCause CauseOf(const PlayerHealth& health) {
    const SceneObject* killer = health.killedBy.Get();
    if (!killer) return DeathCause::Unknown;
    if (killer->GetBehaviour<FallLimit>()) return DeathCause::Fall;
    if (killer->GetBehaviourInParent<EnemyHealth>()) return DeathCause::Enemy;
    return DeathCause::Surface;
}

} // namespace

// Counts frames, not wall time: started on 150 and now on 750 is 600 frames, about 10 s.
float LevelStatus::PlaySeconds() const {
    return float(frame - (started >= 0 ? started : LevelRun::kStartFrame)) * LevelRun::kFrameSeconds;
}

AppOptions LevelRun::Options(int level, uint64_t seed) {
    AppOptions o;
    o.headless = true;
    o.savePath = ":memory:";
    o.seed = seed;
    // Step dereferences this dt for every frame, so it has to be set here.
    o.dt = kFrameSeconds;
    o.level = level;
    return o;
}

LevelRun::LevelRun(const std::filesystem::path& contentDir, int level, uint64_t seed)
    : session_(Options(level, seed), contentDir) {}

bool LevelRun::Start(std::optional<InputScript> script) {
    if (!session_.Start()) return false;
    App& app = GetApp();
    // Processes are forked from this game, and a fork takes no threads with
    // it: the service outboxes, shut down before their first frame starts
    // them, write on the game thread instead.
    app.GetAttribution().Shutdown();
    app.Analytics().Shutdown();
    if (script) {
        // No frame is played on this path, so the script has to bring its own start tap.
        app.SetInputScript(std::move(*script));
        return true;
    }
    std::string error;
    std::optional<InputScript> tap = InputScript::Parse(std::to_string(kStartFrame) + " tap StartButton\n", "start", &error);
    app.SetInputScript(std::move(*tap));
    while (status_.frame < kReadyFrame) Step({});
    return true;
}

LevelStatus LevelRun::PlayScript(const std::filesystem::path& contentDir, int level, uint64_t seed, InputScript script) {
    // Read before the script is moved into the game below.
    const int64_t last = script.Events().empty() ? 0 : script.Events().back().frame;
    LevelRun run(contentDir, level, seed);
    if (!run.Start(std::move(script))) return LevelStatus{};
    // The events are empty because the game itself feeds the script; dropping events after an
    // entry therefore does not touch it.
    run.Play({}, last + kAfterScriptFrames);
    return run.Status();
}

void LevelRun::Step(const std::vector<PointerEvent>& events) {
    App& app = GetApp();
    app.Step(*app.Options().dt, events);
    ReadStatus();
}

int64_t LevelRun::Play(const std::vector<TimedPointerEvent>& events, int64_t lastFrame) {
    std::vector<TimedPointerEvent> pending = events;
    size_t next = 0;
    int64_t entry = -1;
    std::vector<PointerEvent> now;
    while (!status_.Decided()) {
        const int64_t frame = status_.frame + 1;
        // lastFrame binds only until the finish is entered. An entry on lastFrame itself still
        // gets its kEntryToWinFrames more to become a win.
        if (entry < 0 ? frame > lastFrame : frame > entry + kEntryToWinFrames) break;
        now.clear();
        while (next < pending.size() && pending[next].frame <= frame) now.push_back(pending[next++].event);
        Step(now);
        if (entry < 0 && status_.finishEntered) {
            entry = status_.frame;
            // next stays valid across the swap: the events already sent are those up to the entry
            // frame, the same ones AfterEntry keeps, so next now points at the added release, if
            // there is one.
            pending = AfterEntry(pending, entry);
        }
    }
    return entry;
}

std::vector<TimedPointerEvent> LevelRun::AfterEntry(const std::vector<TimedPointerEvent>& events, int64_t entryFrame) {
    std::vector<TimedPointerEvent> out;
    bool held = false;
    // The release goes where the pointer last was: pressed on 200, due up on 230, entry on 215
    // gives the press and a release on 216.
    Vec2 at{0.f};
    for (const TimedPointerEvent& e : events) {
        if (e.frame > entryFrame) break;
        out.push_back(e);
        held = e.event.kind != PointerEvent::Kind::Up;
        at = e.event.position;
    }
    if (held) out.push_back({entryFrame + 1, {PointerEvent::Kind::Up, at}});
    return out;
}

void LevelRun::ReadStatus() {
    const Scene& scene = GetApp().GetScene();
    LevelStatus& s = status_;
    s.frame = scene.GetTime().frameCount;
    const GameManager* game = GameManager::Instance();
    s.won = game && game->Won();
    // Set once and kept, while won and dead are read anew each frame.
    if (s.started < 0 && game && game->IsInAP()) s.started = s.frame;
    s.hasHips = false;
    s.dead = false;
    s.shots = 0;
    if (const PlayerMovement* player = scene.Find<PlayerMovement>()) {
        if (const Transform* hips = player->Hips()) {
            s.hasHips = true;
            s.hips = hips->Position();
            if (const Body* body = hips->Owner().GetBehaviour<Body>()) s.velocity = body->Velocity();
        }
        if (const PlayerHealth* health = player->GetBehaviour<PlayerHealth>()) {
            s.dead = health->IsDead();
            // The first cause read stays, even if the killer is gone on a later frame.
            if (s.dead && s.cause == DeathCause::None) s.cause = CauseOf(*health);
        }
        if (const PlayerShooting* shooting = player->GetBehaviour<PlayerShooting>()) s.shots = shooting->shotsFired;
    }
    const Finish* finish = scene.Find<Finish>();
    s.hasFinish = finish != nullptr;
    s.finishEntered = finish && finish->isTriggered;
    // Without a finish the last position stays, so hasFinish has to be looked at first; hips and
    // lowestSafeHeight work the same way.
    if (finish) s.finish = finish->Owner().GetTransform().Position();
    const FallLimit* limit = scene.Find<FallLimit>();
    s.hasFallLimit = limit != nullptr;
    if (limit) s.lowestSafeHeight = limit->lowestSafeHeight;
    s.enemies = s.enemiesDead = 0;
    for (const EnemyHealth* enemy : scene.FindAll<EnemyHealth>()) {
        ++s.enemies;
        s.enemiesDead += enemy->IsDead();
    }
}

} // namespace kb
