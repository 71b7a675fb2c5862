/*
 * Judges a level by playing its stored input script in a fresh game and reading the final status,
 * not by trusting the script. CheckLevels walks the levels in order; PlayReplay turns each one
 * into a row of ready-made text plus two flags, and CurveCells adds columns when the curve is
 * asked for. The flags alone feed the totals and the exit code, so the wording of a verdict can
 * change freely.
 */
#include "solve/levels_check.h"

#include "engine/app/stop_signal.h"
#include "solve/difficulty_curve.h"
#include "solve/isolated_run.h"
#include "solve/level_run.h"
#include "solve/scratch_state_dir.h"
#include "solve/solver.h"

#include <fmt/format.h>

namespace kb {
namespace {

// One level's replay as the table shows it: seconds, shots, kills, the verdict.
struct ReplayRow {
    std::string seconds = "-", shots = "-", killed = "-", verdict;
    bool won = false, missing = false;
};

// A missing file and an unreadable one part ways here: only the first sets `missing`, so a script
// that fails to load fails the check even with skipMissing.
ReplayRow PlayReplay(const LevelsCheckOptions& o, int level) {
    ReplayRow row;
    const std::filesystem::path path = WinReplayPath(o.contentDir, level);
    std::error_code ec;
    // The error_code overload does not throw; a path that cannot be examined counts as missing.
    if (!std::filesystem::exists(path, ec)) {
        row.missing = true;
        row.verdict = fmt::format("no replay ({} is missing)", path.filename().string());
        return row;
    }
    std::string error;
    std::optional<InputScript> script = InputScript::Load(path.string(), &error);
    if (!script) {
        row.verdict = "no: " + error;
        return row;
    }
    // Play gets 600 frames (10 s) past the script's last event, room for a win that follows the
    // last input. With a last event on frame 900 it plays to 1500 at most, and stops sooner once
    // the level is decided.
    const int64_t last = script->Events().empty() ? 0 : script->Events().back().frame;
    // In a child of its own: each level is played by a fresh game.
    const std::optional<LevelStatus> end = RunIsolated<LevelStatus>([&] {
        LevelRun run(o.contentDir, level);
        if (!run.Start(std::move(*script))) return LevelStatus{};
        run.Play({}, last + 10 * 60);
        return run.Status();
    });
    // A game that could not start hands back a default LevelStatus, whose frame is -1.
    if (!end || end->frame < 0) {
        row.verdict = "no: the game did not run";
        return row;
    }
    row.shots = fmt::format("{}", end->shots);
    row.killed = fmt::format("{}/{}", end->enemiesDead, end->enemies);
    row.won = end->won;
    if (end->won) {
        row.seconds = fmt::format("{:.1f}", end->PlaySeconds());
        row.verdict = "yes";
    } else {
        row.verdict = fmt::format("no ({} at {:.1f} s)", end->dead ? "died" : "still playing", end->PlaySeconds());
    }
    return row;
}

// The widths must match the header's curve columns in CheckLevels.
std::string CurveCells(const DifficultyCurve& c) {
    if (!c.measured) return fmt::format("{:>10}  {:>10}  {:>8}  ", "-", "-", "-");
    const auto part = [&c](int n) { return fmt::format("{}/{}", n, c.players); };
    return fmt::format("{:>10}  {:>10}  {:>8}  ", part(c.alive10), part(c.alive20), part(c.won));
}

} // namespace

std::filesystem::path WinReplayPath(const std::filesystem::path& contentDir, int level) {
    return contentDir / "replays" / WinReplayName(level);
}

int CheckLevels(const LevelsCheckOptions& o, std::FILE* out) {
    ScratchStateDir scratch;
    int failed = 0, missing = 0, won = 0;
    if (o.curve)
        fmt::print(out, "curve: of {} players a level, each keeping the best of {} moves at every move: alive at 10 s, "
                        "at 20 s, won within {:.0f} s\n",
                   DifficultyCurve::kPlayers, DifficultyCurve::kTries, DifficultyCurve::kEndSeconds);
    fmt::print(out, "{:>5}  {:>15}  {:>5}  {:>14}  {}{}\n", "level", "seconds to win", "shots", "enemies killed",
               o.curve ? fmt::format("{:>10}  {:>10}  {:>8}  ", "alive 10 s", "alive 20 s", "won 30 s") : "", "won");
    for (int level = 1; level <= o.levels && StopSignal::Caught() == 0; ++level) {
        const ReplayRow row = PlayReplay(o, level);
        missing += row.missing;
        won += row.won;
        // With one level won, one lost and one without a replay, `failed` ends at 2, or at 1 with
        // skipMissing.
        failed += !row.won && !(row.missing && o.skipMissing);
        std::string curve;
        if (o.curve) curve = CurveCells(MeasureCurve({o.contentDir, level, o.jobs}));
        fmt::print(out, "{:>5}  {:>15}  {:>5}  {:>14}  {}{}\n", level, row.seconds, row.shots, row.killed, curve, row.verdict);
        std::fflush(out);
    }
    fmt::print(out, "levels: {} of {} won by their replays{}\n", won, o.levels,
               missing ? fmt::format(", {} without a replay{}", missing, o.skipMissing ? " (skipped)" : "") : "");
    std::fflush(out);
    return failed ? 1 : 0;
}

} // namespace kb
