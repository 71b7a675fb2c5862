#pragma once
// One level played headless as the shipped replays play it: the shipped
// game with an in-memory store, seed 1, frames of 0.0166667 s, the level
// opened as `--level N` opens it, and the start button tapped on
// kStartFrame. Input comes as pointer events on given frames (the solver's)
// or as a whole input script (a replay); the level's state is read off the
// running game after any frame.
#include "session/game_session.h"
#include "engine/input/input_script.h"
#include "solve/hand_limits.h"
#include "solve/segment.h"

#include <filesystem>
#include <optional>
#include <vector>

namespace kb {

/// What killed the character.
enum class DeathCause : int8_t {
    None,    ///< alive
    Enemy,   ///< the touch of an enemy
    Surface, ///< a lethal surface of the level
    Fall,    ///< a fall below the level's lowest safe height
    Unknown, ///< killed by something gone or not named
};

/// What the level looks like after a frame.
struct LevelStatus {
    int64_t frame = -1;        ///< the last frame played
    int64_t started = -1;      ///< the first frame of the level's action phase, or -1
    bool won = false;          ///< the game reported the level won
    bool dead = false;         ///< the character died (the loss follows)
    DeathCause cause = DeathCause::None; ///< read on the frame of the death
    bool finishEntered = false;
    bool hasHips = false;
    Vec3 hips{0.f};
    Vec3 velocity{0.f};        ///< of the hips
    bool hasFinish = false;
    Vec3 finish{0.f};          ///< the finish's position
    bool hasFallLimit = false;
    float lowestSafeHeight = 0.f; ///< the level's, when it has a fall limit
    float route = 0.f;         ///< metres from the hips to the goal around the walls (the solver's)
    int shots = 0;
    int enemies = 0;
    int enemiesDead = 0;

    bool Decided() const { return won || dead; }
    /// Seconds of play since the level's start (since the solver's start
    /// tap when the level has not started).
    float PlaySeconds() const;
};

class LevelRun {
public:
    static constexpr int64_t kStartFrame = 120;
    /// The last frame Start plays: the tap's release comes on the frame
    /// after its press, and a press on the frame after this one has kept the
    /// finger up for hand::kMinLift frames.
    static constexpr int64_t kReadyFrame = kStartFrame + hand::kMinLift;
    static constexpr float kFrameSeconds = 0.0166667f;
    /// Frames the game takes from the finish entry to the reported win, and a margin.
    static constexpr int64_t kEntryToWinFrames = 90;
    /// How long a whole script's game goes on after its last event, for a win that comes late.
    static constexpr int64_t kAfterScriptFrames = 10 * 60;
    /// Where the character's hips aim for: a metre above the finish's base,
    /// inside its trigger.
    static Vec3 Goal(const LevelStatus& s) { return s.finish + Vec3(0.f, 1.f, 0.f); }

    /// The run's settings: those of the shipped replays, opening `level` (1 = the first).
    static AppOptions Options(int level, uint64_t seed = 1);

    /// Reads the content (faults on stderr); Start plays.
    LevelRun(const std::filesystem::path& contentDir, int level, uint64_t seed = 1);

    /// Starts the game (with no thread of its own left running) and plays
    /// the start tap up to kReadyFrame, or
    /// with `script`, hands the whole script to the game and plays nothing
    /// yet. False when the game cannot start.
    bool Start(std::optional<InputScript> script = std::nullopt);

    /// Plays up to and including frame `lastFrame`, each event on its frame
    /// (frames after the last one played, in order). Stops early once the
    /// level is decided. Once the finish is entered the events left are
    /// dropped (see AfterEntry) and play goes on until the level is decided
    /// or kEntryToWinFrames have passed. Returns the frame of the entry, or
    /// -1 when there was none in these frames.
    int64_t Play(const std::vector<TimedPointerEvent>& events, int64_t lastFrame);

    /// A whole script played in a fresh game with `seed`, as `--input`
    /// plays it, until the level is decided or kAfterScriptFrames after the
    /// script's last event; a status of frame -1 when the game did not start.
    static LevelStatus PlayScript(const std::filesystem::path& contentDir, int level, uint64_t seed, InputScript script);

    const LevelStatus& Status() const { return status_; }
    App& GetApp() { return session_.GetApp(); }

    /// What is left of `events` after an entry into the finish on
    /// `entryFrame`: those up to it, and a release on the next frame when
    /// the press is still held then.
    static std::vector<TimedPointerEvent> AfterEntry(const std::vector<TimedPointerEvent>& events, int64_t entryFrame);

private:
    void Step(const std::vector<PointerEvent>& events);
    void ReadStatus();

    GameSession session_;
    LevelStatus status_;
};

} // namespace kb
