#include "solve/levels_check.h"

#include "solve/isolated_run.h"
#include "solve/level_run.h"
#include "solve/scratch_state_dir.h"
#include "solve/solver.h"

#include <fmt/format.h>

namespace kb {

std::filesystem::path WinReplayPath(const std::filesystem::path& contentDir, int level) {
    return contentDir / "replays" / WinReplayName(level);
}

int CheckLevels(const LevelsCheckOptions& o, std::FILE* out) {
    ScratchStateDir scratch;
    int failed = 0, missing = 0, won = 0;
    fmt::print(out, "{:>5}  {:>15}  {:>5}  {:>14}  {}\n", "level", "seconds to win", "shots", "enemies killed", "won");
    for (int level = 1; level <= o.levels; ++level) {
        const std::filesystem::path path = WinReplayPath(o.contentDir, level);
        std::error_code ec;
        if (!std::filesystem::exists(path, ec)) {
            ++missing;
            failed += !o.skipMissing;
            fmt::print(out, "{:>5}  {:>15}  {:>5}  {:>14}  no replay ({} is missing)\n", level, "-", "-", "-", path.filename().string());
            continue;
        }
        std::string error;
        std::optional<InputScript> script = InputScript::Load(path.string(), &error);
        if (!script) {
            ++failed;
            fmt::print(out, "{:>5}  {:>15}  {:>5}  {:>14}  no: {}\n", level, "-", "-", "-", error);
            continue;
        }
        const int64_t last = script->Events().empty() ? 0 : script->Events().back().frame;
        // In a child of its own: each level is played by a fresh game.
        const std::optional<LevelStatus> end = RunIsolated<LevelStatus>([&] {
            LevelRun run(o.contentDir, level);
            if (!run.Start(std::move(*script))) return LevelStatus{};
            run.Play({}, last + 10 * 60);
            return run.Status();
        });
        if (!end || end->frame < 0) {
            ++failed;
            fmt::print(out, "{:>5}  {:>15}  {:>5}  {:>14}  no: the game did not run\n", level, "-", "-", "-");
            continue;
        }
        const std::string killed = fmt::format("{}/{}", end->enemiesDead, end->enemies);
        if (end->won) {
            ++won;
            fmt::print(out, "{:>5}  {:>15.1f}  {:>5}  {:>14}  yes\n", level, end->PlaySeconds(), end->shots, killed);
        } else {
            ++failed;
            fmt::print(out, "{:>5}  {:>15}  {:>5}  {:>14}  no ({} at {:.1f} s)\n", level, "-", end->shots, killed,
                       end->dead ? "died" : "still playing", end->PlaySeconds());
        }
    }
    fmt::print(out, "levels: {} of {} won by their replays{}\n", won, o.levels,
               missing ? fmt::format(", {} without a replay{}", missing, o.skipMissing ? " (skipped)" : "") : "");
    std::fflush(out);
    return failed ? 1 : 0;
}

} // namespace kb
