/*
 * Plays the stored winning replay of each chosen level and prints one table row a level, then
 * totals and the Markdown level table. CheckLevels drives it: PlayReplay gives the row and the
 * loaded script, which the optional margin measurement reuses, while the optional difficulty curve
 * needs no replay. The helpers turn results into text cells that AddCells lines up under the
 * headers. Failures are only counted along the way and become the exit code at the end.
 */
#include "solve/levels_check.h"

#include "engine/app/stop_signal.h"
#include "solve/curve_chart.h"
#include "solve/difficulty_curve.h"
#include "solve/hand_limits.h"
#include "solve/isolated_run.h"
#include "solve/level_run.h"
#include "solve/level_table.h"
#include "solve/margin_check.h"
#include "solve/scratch_state_dir.h"
#include "solve/solver.h"

#include <fmt/format.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <vector>

namespace kb {
namespace {

// The table's columns: a header and its width, cells right-aligned under it.
struct Column {
    const char* header;
    // A minimum: a longer cell is not cut, it pushes the rest of its line to the right.
    int width;
};
// The cells are matched to these columns by position alone, so a column added or moved here needs
// the same change where its cells are built.
const Column kReplayColumns[] = {{"level", 5}, {"seconds to win", 15}, {"shots", 5}, {"enemies killed", 14}};
const Column kMarginColumns[] = {{"shifts won", 10}, {"seeds 1 2 3", 14}, {"margin", 6}, {"required", 8}};
const Column kCurveColumns[] = {{"human won", 9}, {"median win", 10}, {"enemy", 5}, {"surface", 7},
                                {"fall", 4},      {"out of time", 11}, {"other", 5}};

// Runs over the columns, not the cells: missing cells print as "-" and surplus ones are dropped.
// An empty list thus gives a full set of dashes.
template <size_t N> void AddCells(std::string& line, const Column (&columns)[N], const std::vector<std::string>& cells) {
    for (size_t i = 0; i < N; ++i) line += fmt::format("{:>{}}  ", i < cells.size() ? cells[i] : "-", columns[i].width);
}

template <size_t N> std::vector<std::string> Headers(const Column (&columns)[N]) {
    std::vector<std::string> out;
    for (const Column& c : columns) out.push_back(c.header);
    return out;
}

// One level's replay as the table shows it: seconds, shots, kills, the verdict.
struct ReplayRow {
    // The dashes stay for a replay that never ran.
    std::string seconds = "-", shots = "-", killed = "-", verdict;
    // Kept apart from a loss because skipMissing excuses a missing replay but not one that fails.
    bool won = false, missing = false;
    // Stays set when the replay loses, so its margin can still be measured.
    std::optional<InputScript> script;
};

ReplayRow PlayReplay(const LevelsCheckOptions& o, int level) {
    ReplayRow row;
    const std::filesystem::path path = WinReplayPath(o.contentDir, level);
    std::error_code ec;
    // With the error code this call does not throw; a path that cannot be looked up counts as
    // missing.
    if (!std::filesystem::exists(path, ec)) {
        row.missing = true;
        row.verdict = fmt::format("no replay ({} is missing)", path.filename().string());
        return row;
    }
    std::string error;
    row.script = InputScript::Load(path.string(), &error);
    // A file that is there but does not load is a failure, not a missing replay, so skipMissing
    // does not cover it.
    if (!row.script) {
        row.verdict = "no: " + error;
        return row;
    }
    // In a child of its own: each level is played by a fresh game.
    const std::optional<LevelStatus> end =
        RunIsolated<LevelStatus>([&] { return LevelRun::PlayScript(o.contentDir, level, 1, *row.script); });
    // Two ways to fail: no answer from the child at all, or the frame of -1 that PlayScript
    // returns when the game did not start.
    if (!end || end->frame < 0) {
        row.verdict = "no: the game did not run";
        return row;
    }
    row.shots = fmt::format("{}", end->shots);
    row.killed = fmt::format("{}/{}", end->enemiesDead, end->enemies);
    row.won = end->won;
    // The seconds column holds winning times only; for a loss the time goes into the verdict, as
    // in "no (died at 7.2 s)".
    if (end->won) {
        row.seconds = fmt::format("{:.1f}", end->PlaySeconds());
        row.verdict = "yes";
    } else {
        row.verdict = fmt::format("no ({} at {:.1f} s)", end->dead ? "died" : "still playing", end->PlaySeconds());
    }
    return row;
}

// Whether the level asks for a margin is shown even when none was measured. An incomplete one
// shows its counts so far, with "?" in place of a yes or no.
std::vector<std::string> MarginCells(const std::optional<Margin>& m, bool required) {
    const std::string asked = required ? "yes" : "no";
    if (!m) return {"-", "-", "-", asked};
    if (m->Incomplete()) return {fmt::format("{}/{}", m->ShiftsWon(), Margin::kShifts), m->SeedsText(), "?", asked};
    return {fmt::format("{}/{}", m->ShiftsWon(), Margin::kShifts), m->SeedsText(), m->Holds() ? "yes" : "no", asked};
}

std::vector<std::string> CurveCells(const DifficultyCurve& c) {
    // The empty list makes AddCells fill the curve's columns with dashes.
    if (!c.measured) return {};
    const float median = c.MedianWinSeconds();
    // Wins are counted against the games in the result, not against kPlayers. The order follows
    // kCurveColumns.
    return {fmt::format("{}/{}", c.Count(PlayerEnd::Won), c.games.size()),
            median < 0.f ? "-" : fmt::format("{:.1f} s", median),
            fmt::format("{}", c.Count(PlayerEnd::Enemy)),
            fmt::format("{}", c.Count(PlayerEnd::Surface)),
            fmt::format("{}", c.Count(PlayerEnd::Fall)),
            fmt::format("{}", c.Count(PlayerEnd::OutOfTime)),
            fmt::format("{}", c.Count(PlayerEnd::Other))};
}

// {3, 7, 12} becomes "3, 7, 12", and an empty list an empty string.
std::string NumberList(const std::vector<int>& numbers) {
    std::string out;
    for (int n : numbers) out += fmt::format("{}{}", out.empty() ? "" : ", ", n);
    return out;
}

} // namespace

std::filesystem::path WinReplayPath(const std::filesystem::path& contentDir, int level) {
    return contentDir / "replays" / WinReplayName(level);
}

int CheckLevels(const LevelsCheckOptions& o, const Content& content, std::FILE* out) {
    ScratchStateDir scratch;
    const std::vector<LevelEntry> levels = ReadLevelTable(content);
    // sysconf gives -1 when it cannot tell, hence the floor of one job.
    const int jobs = o.jobs > 0 ? o.jobs : int(std::max(1L, sysconf(_SC_NPROCESSORS_ONLN)));
    int failed = 0, missing = 0, won = 0;
    // The text quotes the DifficultyCurve defaults. It holds because the MeasureCurve call below
    // leaves players and endSeconds unset; setting them there means changing it here too.
    if (o.curve)
        fmt::print(out,
                   "curve: {} players a level, each a person's hand picking the best of {} imagined moves at every move, each seen "
                   "with {} follow-ups "
                   "(reaction {} frames, press and release up to {} frames off, aim up to {}° off, finger up at least {} "
                   "frames), for up to {:.0f} s: how many win, the middle winner's seconds of play, and what ended the others\n",
                   DifficultyCurve::kPlayers, DifficultyCurve::kTries, DifficultyCurve::kFollowUps, hand::kReaction,
                   hand::kTimingJitter, hand::kAimJitter, hand::kMinLift, DifficultyCurve::kEndSeconds);
    if (o.margin)
        fmt::print(out,
                   "margin: the replay wins with its presses and releases shifted by up to {} frames (in at least {} of {} "
                   "draws) and with seeds 1, 2 and 3; required where the level sets marginChecked\n",
                   Margin::kShift, Margin::kShiftsToWin, Margin::kShifts);
    std::string header;
    AddCells(header, kReplayColumns, Headers(kReplayColumns));
    if (o.margin) AddCells(header, kMarginColumns, Headers(kMarginColumns));
    if (o.curve) AddCells(header, kCurveColumns, Headers(kCurveColumns));
    fmt::print(out, "{}won\n", header);

    std::vector<int> withMargin, withoutMargin, required, requiredWithout;
    double curveSeconds = 0.0;
    std::vector<std::pair<int, DifficultyCurve>> curves;
    // Counts the levels taken up, so the total leaves out those not chosen and those after a stop.
    int count = 0;
    for (const LevelEntry& level : levels) {
        // Looked at between levels: rows already printed stay, and the summaries below still come
        // out for them.
        if (StopSignal::Caught() != 0) break;
        // An empty list means every level.
        if (!o.only.empty() && std::find(o.only.begin(), o.only.end(), level.number) == o.only.end()) continue;
        ++count;
        const ReplayRow row = PlayReplay(o, level.number);
        missing += row.missing;
        won += row.won;
        bool ok = row.won || (row.missing && o.skipMissing);
        std::string line;
        AddCells(line, kReplayColumns, {fmt::format("{}", level.number), row.seconds, row.shots, row.killed});
        if (o.margin) {
            std::optional<Margin> margin;
            if (row.script) margin = MeasureMargin(o.contentDir, level.number, *row.script, jobs);
            const bool has = margin && margin->Holds();
            // Missing replays go in neither list, which keeps them out of the margin summary's
            // total. One that did not load has no margin and lands in withoutMargin.
            if (!row.missing) (has ? withMargin : withoutMargin).push_back(level.number);
            if (level.marginChecked) {
                required.push_back(level.number);
                // A required margin is checked on the replay there is: a missing one fails on its own.
                if (!has && !row.missing) {
                    // This fails the level even when its replay won.
                    requiredWithout.push_back(level.number);
                    ok = false;
                }
            }
            AddCells(line, kMarginColumns, MarginCells(margin, level.marginChecked));
        }
        if (o.curve) {
            const auto begin = std::chrono::steady_clock::now();
            // The options are filled by position: content directory, level, jobs. The result never
            // changes ok, so a hard level does not fail the check.
            curves.emplace_back(level.number, MeasureCurve({o.contentDir, level.number, jobs}));
            curveSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
            AddCells(line, kCurveColumns, CurveCells(curves.back().second));
        }
        failed += !ok;
        fmt::print(out, "{}{}\n", line, row.verdict);
        // Shows each row as soon as its level is done, also when the output goes to a file or a
        // pipe.
        std::fflush(out);
    }
    fmt::print(out, "levels: {} of {} won by their replays{}\n", won, count,
               missing ? fmt::format(", {} without a replay{}", missing, o.skipMissing ? " (skipped)" : "") : "");
    if (o.margin) {
        fmt::print(out, "margin: {} of {} replays have it{}; {}\n", withMargin.size(), withMargin.size() + withoutMargin.size(),
                   withoutMargin.empty() ? "" : " (not: levels " + NumberList(withoutMargin) + ")",
                   required.empty() ? std::string("no level requires it yet (marginChecked)")
                   : requiredWithout.empty()
                       ? "required by levels " + NumberList(required) + ": all have it"
                       : "required by levels " + NumberList(required) + ": levels " + NumberList(requiredWithout) +
                             " have not");
    }
    if (o.curve) {
        long long frames = 0;
        for (const auto& [number, c] : curves) frames += c.frames;
        // Speed per job: 480,000 frames are about 8,000 s of play; done in 100 s on 8 jobs, that
        // is 8,000 / 800, or 10 times real time.
        fmt::print(out, "curve: {} game frames played in {:.0f} s on {} jobs ({:.0f} times real time a job)\n", frames, curveSeconds,
                   jobs, curveSeconds > 0 ? double(frames) * LevelRun::kFrameSeconds / (curveSeconds * jobs) : 0.0);
    }
    // The chart is drawn from the curves, so it needs both options. Failing to write it fails the
    // whole check.
    if (!o.chart.empty() && o.curve) {
        if (WriteCurveChart(o.chart, curves))
            fmt::print(out, "chart: {}\n", o.chart);
        else
            ++failed;
    }
    // Lists all levels of the content, whatever o.only chose or a stop cut short.
    fmt::print(out, "\n{}", MarkdownLevelTable(levels));
    std::fflush(out);
    return failed ? 1 : 0;
}

} // namespace kb
