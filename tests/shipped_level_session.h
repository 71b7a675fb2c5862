#pragma once
// A shipped level played in the test's own process, headless, by its
// winning replay, with the replays' seed and frame time.
#include "session/game_session.h"
#include "app/game_types.h"
#include "engine/input/input_script.h"
#include "game_test_context.h"
#include "shipped_replay.h"
#include "solve/solver.h"

#include <filesystem>
#include <memory>
#include <string>

namespace kb::test {

inline constexpr float kReplayFrameTime = 0.0166667f;

/// Level `level` (from 1) started, its replay set as the input; null, with
/// `error` said, when the replay or the game does not load. With a
/// `tracePath`, the run traces there with a sample every frame, as
/// `--trace PATH --trace-every 1` does.
inline std::unique_ptr<GameSession> StartShippedLevel(int level, std::string& error, const std::string& tracePath = {}) {
    RegisterGameTypes();
    const std::filesystem::path content = std::filesystem::path(KICKBACK_SOURCE_DIR) / "content";
    std::optional<InputScript> script = InputScript::Load(ShippedReplayPath(WinReplayName(level)).string(), &error);
    if (!script) return nullptr;
    AppOptions o = HeadlessOptions(kReplayFrameTime);
    o.seed = 1;
    o.level = level;
    if (!tracePath.empty()) {
        o.tracePath = tracePath;
        o.traceEvery = 1;
    }
    auto session = std::make_unique<GameSession>(o, content);
    if (!session->Start()) {
        error = "the game did not start";
        return nullptr;
    }
    session->GetApp().SetInputScript(*script);
    return session;
}

} // namespace kb::test
