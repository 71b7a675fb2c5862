/*
 * Forks a tree of paused games, searches it for winning input and writes the best win as a replay
 * script. Each generation draws tasks for the current states, plays them all, sorts the results
 * into wins and open candidates, and plays the picked candidates again so that their processes
 * stay behind as the next states. Tasks, candidates and states refer to each other by index, so
 * their order must hold within a generation. A node slot is free, held by a state or stale, and
 * goes back to the free list only once no process waits in it. The tree is shut down before the
 * wins are replayed, fastest first, and the first that replays as found is written.
 */
#include "solve/solver.h"

#include "engine/app/stop_signal.h"
#include "engine/util/output_file.h"
#include "solve/beam.h"
#include "solve/hand_limits.h"
#include "solve/isolated_run.h"
#include "solve/margin_check.h"
#include "solve/scratch_state_dir.h"
#include "solve/search_level.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>

namespace kb {
namespace {

using Clock = std::chrono::steady_clock;

// Fresh searches after the first one that ran out of states faster than
// its best win: each may find a faster way.
constexpr int kRestartsAfterWin = 2;

// A paused game in the tree with all the input that led to it. Slot 0 is the root, which is never
// released during the search.
struct State {
    int slot = 0;
    std::vector<TimedPointerEvent> events;
    LevelStatus status;
};

// Wins of one generation checked for margin, the fastest first: each check
// plays Margin's thirteen games, so a generation full of wins without
// margin does not stall the search.
constexpr int kMarginChecksPerGeneration = 3;

// Holds its own copy of the events, since the state it came from is released while the search goes
// on.
struct Win {
    int64_t frame = 0;
    float playSeconds = 0.f; ///< from the level's start to the win
    int shots = 0;
    std::vector<TimedPointerEvent> events;
    int generation = 0, restart = 0, width = 0;
    std::optional<Margin> margin; ///< when checked
};

// The input from the start to the end of `task`. The segment begins on the frame after the state's
// last one, which agrees with LastFrameFrom: from frame 100, a hold of 20 and a pause of 10 press
// on 101, release on 121 and end on 131.
std::vector<TimedPointerEvent> Extend(const State& from, const StateTree::Task& task) {
    std::vector<TimedPointerEvent> events = from.events;
    std::vector<TimedPointerEvent> more = SegmentEvents(task.segment, from.status.frame + 1);
    if (task.entry >= 0) more = LevelRun::AfterEntry(more, task.entry);
    events.insert(events.end(), more.begin(), more.end());
    return events;
}

std::string MarginText(const Margin& m) {
    return fmt::format("with its presses and releases shifted by up to ±{} frames it wins in {} of {} draws, and it wins with "
                       "seeds 1, 2 and 3",
                       Margin::kShift, m.ShiftsWon(), Margin::kShifts);
}

// `r` only fills in header lines; the commands come from `win` alone, so the script plays the same
// whatever `r` holds.
std::string ScriptText(const SolveOptions& o, const Win& win, const SolveResult& r) {
    const int64_t play = win.frame - LevelRun::kStartFrame;
    std::string text = fmt::format(
        "# Wins level {} from a fresh start: the win is reported on frame {}, {} frames\n"
        "# after the start tap on frame {} ({:.1f} s of play), with {} shots.\n"
        "# Found by kickback solve: a beam search over press, drag and release\n"
        "# segments (beam {}, {} tries a state), generation {} after {} restarts;\n"
        "# {} candidates in {:.1f} s on {} jobs.\n"
        "# Replay: kickback --headless --save :memory: --seed 1 --dt 0.0166667 --level {} --input FILE\n",
        o.level, win.frame, play, LevelRun::kStartFrame, win.playSeconds, win.shots, win.width,
        o.branching, win.generation, win.restart, r.candidates, r.seconds, r.jobs, o.level);
    text += fmt::format("# The finger is up for at least {} frames between presses.\n", hand::kMinLift);
    if (win.margin) text += "# Margin: " + MarginText(*win.margin) + ".\n";
    text += fmt::format("{} tap StartButton\n", LevelRun::kStartFrame);
    text += ScriptLines(win.events);
    // Quits one frame after the win, so the frame that reports it is still played.
    text += fmt::format("{} quit\n", win.frame + 1);
    return text;
}

// The script played from frame 0 in a fresh game, as `--input` plays it.
bool ReplaysAsFound(const SolveOptions& o, const std::string& text, const Win& win) {
    std::string error;
    std::optional<InputScript> script = InputScript::Parse(text, "solution", &error);
    if (!script) return false;
    std::optional<LevelStatus> end =
        RunIsolated<LevelStatus>([&] { return LevelRun::PlayScript(o.contentDir, o.level, 1, std::move(*script)); });
    // The frame must match too: the header and the quit line are derived from it. A run that gave
    // no status counts as not replaying.
    return end && end->won && end->frame == win.frame;
}

InputScript WinScript(const SolveOptions& o, const Win& win) {
    std::string error;
    // An empty result will do here, as the script is played and not kept.
    return *InputScript::Parse(ScriptText(o, win, {}), "solution", &error);
}

// The fastest of a generation's wins that is kept: with --margin, the first
// of the fastest few that has margin.
template <class Say> std::optional<Win> FastestAccepted(const SolveOptions& o, std::vector<Win> found, SolveResult& r, Say&& say) {
    // Stable, so wins on the same frame stay in task order and the choice does not vary between
    // runs.
    std::stable_sort(found.begin(), found.end(), [](const Win& a, const Win& b) { return a.frame < b.frame; });
    if (!o.margin) return found.empty() ? std::nullopt : std::optional<Win>(std::move(found.front()));
    for (size_t i = 0; i < found.size() && int(i) < kMarginChecksPerGeneration; ++i) {
        Win& win = found[i];
        win.margin = MeasureMargin(o.contentDir, o.level, WinScript(o, win), r.jobs);
        if (win.margin->Holds()) return std::move(win);
        // A refused win is dropped and does not become the bound, so the search goes on past its
        // frame. Wins beyond the checked few are dropped without being counted here.
        ++r.refused;
        say(fmt::format("refused: the win on frame {} has no margin ({} of {} shifted draws won; seeds 1, 2, 3: {})\n", win.frame,
                        win.margin->ShiftsWon(), Margin::kShifts, win.margin->SeedsText()));
    }
    return std::nullopt;
}

} // namespace

// Pads to two digits: level 7 gives level-07-win.txt, level 123 gives level-123-win.txt.
std::string WinReplayName(int level) { return fmt::format("level-{:02}-win.txt", level); }

SolveResult Solve(const SolveOptions& o, std::FILE* log) {
    SolveResult r;
    const Clock::time_point begin = Clock::now();
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - begin).count(); };
    const auto say = [&](const std::string& line) {
        // The "solve:" prefix marks the lines that get through in quiet mode, so a summary or
        // error line must start with it.
        if (!o.quiet || line.starts_with("solve:")) {
            std::fputs(line.c_str(), log);
            std::fflush(log);
        }
    };

    // Declared before the game and the tree: the forked games inherit its environment, and it is
    // destroyed last, after the tree has ended them.
    ScratchStateDir scratch;
    SearchLevel game(o.contentDir, o.level);
    StateTree tree(o.jobs);
    r.jobs = tree.Jobs();
    if (!game.StartTree(tree)) {
        say(fmt::format("solve: level {}: the game did not start\n", o.level));
        return r;
    }
    std::vector<int> free;
    // Slot 0 is left out because the root keeps it. Pushed from the highest down, so the lowest
    // slots are handed out first.
    for (int slot = StateTree::kMaxNodes - 1; slot >= 1; --slot) free.push_back(slot);

    State root;
    // The first segments start on the frame after this one.
    root.status.frame = LevelRun::kReadyFrame;
    std::vector<State> states{root};
    std::vector<Win> wins;
    Beam beam;
    int generation = 0, restart = 0;
    // Kept across restarts, so a fresh search reports progress only when it beats the earlier
    // ones.
    float closest = INFINITY;
    bool exhausted = false;
    std::vector<int> stale; // states that played differently the second time: released with the next beam
    // The old and the new generation hold slots at the same time, beside the root: with 100 nodes,
    // 49 + 49 + 1 fit. Stale slots need no extra room, as they and the kept states come out of the
    // same picks.
    const int widest = (StateTree::kMaxNodes - 1) / 2;
    int width = std::min(o.beamWidth, widest);
    int restartsSinceWin = 0;

    // A stop signal (Ctrl-C, SIGTERM) ends the search like the time limit.
    const auto timeLeft = [&] { return elapsed() < o.seconds && StopSignal::Caught() == 0; };
    const std::function<bool()> timeUp = [&] { return !timeLeft(); };
    while (timeLeft() && (o.maxGenerations <= 0 || generation < o.maxGenerations || restart > 0)) {
        if (states.empty()) {
            // Fresh draws from the start: wider after a search that found no
            // win, the same width to look for a faster one after a win.
            if (!wins.empty() && ++restartsSinceWin > kRestartsAfterWin) {
                // The count starts with the first win and a faster one does not reset it: the
                // search may run dry twice more and start again, and the third time ends it.
                exhausted = true;
                break;
            }
            // Grows by half each time: 24, 36, 54, 81, up to the widest.
            if (wins.empty()) width = std::min(widest, width * 3 / 2);
            states = {root};
            beam.Clear();
            ++restart;
            generation = 0;
            say(wins.empty() ? fmt::format("restart {}: every state died or ran out of time; beam {}\n", restart, width)
                             : fmt::format("restart {}: nothing faster left on this search; a fresh one\n", restart));
        }
        ++generation;
        std::vector<StateTree::Task> tasks;
        for (size_t i = 0; i < states.size(); ++i) {
            // One generator per state, so no draw depends on how results arrive. The restart is
            // part of the seed because the generation starts again from 1; without it a restart
            // would repeat the same draws.
            std::seed_seq seed{o.level, restart, generation, int(i)};
            std::mt19937 rng(seed);
            for (int k = 0; k < o.branching; ++k) {
                StateTree::Task t;
                t.node = states[i].slot;
                t.segment = DrawSegment(rng);
                t.lastFrame = t.segment.LastFrameFrom(states[i].status.frame);
                tasks.push_back(t);
            }
        }
        // Tasks cut off when time runs out come back as failed and are passed over below.
        tree.Run(tasks, {}, timeUp);

        // The front is the fastest win, since only a win below this bound is ever put there.
        const int64_t bound = wins.empty() ? INT64_MAX : wins.front().frame;
        std::vector<Win> found; // faster than the best win so far
        std::vector<BeamCandidate> open;
        std::vector<size_t> openTask;
        for (size_t i = 0; i < tasks.size(); ++i) {
            const StateTree::Task& t = tasks[i];
            // Each state's tasks lie side by side: with 16 tries a state, task 37 belongs to state
            // 2.
            const State& from = states[i / size_t(o.branching)];
            if (t.failed) continue;
            ++r.candidates;
            r.frames += t.status.frame - from.status.frame;
            const LevelStatus& s = t.status;
            const bool alive = !s.dead && SearchLevel::Playable(s);
            // A win counts as having survived, even one that came before 10 s.
            r.reached10 += s.won || (alive && s.PlaySeconds() >= 10.f);
            r.reached20 += s.won || (alive && s.PlaySeconds() >= 20.f);
            if (s.won) {
                ++r.wins;
                if (s.frame < bound) found.push_back(Win{s.frame, s.PlaySeconds(), s.shots, Extend(from, t), generation, restart, width, {}});
                continue;
            }
            // A state already at the bound could only win later than the best win. A win found in
            // this generation starts to prune in the next.
            if (!SearchLevel::GoesOn(t) || s.frame >= bound || s.PlaySeconds() > o.maxPlaySeconds) continue;
            open.push_back({s.frame, s.hips.x, s.hips.y, SearchLevel::Remaining(s)});
            // Pushed together with `open`, so a picked index leads back to its task.
            openTask.push_back(i);
        }
        if (std::optional<Win> win = FastestAccepted(o, std::move(found), r, say)) {
            if (wins.empty()) r.firstWinSeconds = elapsed();
            say(fmt::format("win: frame {} ({:.1f} s of play, {} shots) at {:.1f} s, generation {}\n", win->frame, win->playSeconds,
                            win->shots, elapsed(), generation));
            // Slower wins stay behind it as fallbacks, should this one not replay at the end.
            wins.insert(wins.begin(), std::move(*win));
        }
        for (const BeamCandidate& c : open)
            if (c.distance < closest - 0.5f) {
                // Moves only with a report, so small gains add up: after 12.0 m, 11.6 m is silent,
                // and 11.3 m is then measured against 12.0 m.
                closest = c.distance;
                say(fmt::format("closer: {:.1f} m from the finish at frame {} ({:.1f} s), generation {}\n", c.distance, c.frame,
                                double(c.frame - LevelRun::kStartFrame) * LevelRun::kFrameSeconds, generation));
            }

        std::vector<int> picked = beam.Select(open, width);
        std::vector<int> release = std::move(stale);
        stale.clear();
        for (const State& s : states)
            if (s.slot != 0) release.push_back(s.slot);
        // Leaves without releasing anything; Shutdown ends the nodes that are still live.
        if (!timeLeft()) break;
        std::vector<StateTree::Task> spawn;
        for (int p : picked) {
            StateTree::Task t = tasks[openTask[size_t(p)]];
            t.newNode = free.back();
            free.pop_back();
            spawn.push_back(t);
        }
        // Forks and releases in one run: a node plays its tasks before it obeys its release, so a
        // parent can spawn its children and then go.
        tree.Run(spawn, release, timeUp);
        for (int slot : release) free.push_back(slot);

        std::vector<State> next;
        for (size_t j = 0; j < spawn.size(); ++j) {
            const StateTree::Task& first = tasks[openTask[size_t(picked[j])]];
            const StateTree::Task& again = spawn[j];
            // Must come before the test for failure, because a skipped task is marked failed as
            // well and would be logged as a broken process.
            if (again.skipped) { // the time ran out before it was played again
                free.push_back(again.newNode);
                continue;
            }
            if (again.failed) {
                say("warning: a state could not be played again (its process failed); it is dropped\n");
                free.push_back(again.newNode);
                continue;
            }
            if (again.status.frame != first.status.frame || again.status.hips != first.status.hips) {
                say(fmt::format("warning: a state played twice ended differently (frame {} against {}); it is dropped\n",
                                again.status.frame, first.status.frame));
                // Its process is alive and waiting in the slot, so the slot cannot go straight to
                // the free list; it is released with the next spawn.
                stale.push_back(again.newNode);
                continue;
            }
            // The parent's process has been released, but its events and frame stay readable here
            // until `states` is replaced.
            const State& from = states[openTask[size_t(picked[j])] / size_t(o.branching)];
            next.push_back({again.newNode, Extend(from, again), again.status});
        }
        states = std::move(next);
    }
    tree.Shutdown();
    // Taken before the replays, so they do not count as search time, and before ScriptText, which
    // prints it.
    r.seconds = elapsed();

    const std::string path = o.out.empty() ? WinReplayName(o.level) : o.out;
    const Win* written = nullptr;
    for (const Win& win : wins) {
        const std::string text = ScriptText(o, win, r);
        if (!ReplaysAsFound(o, text, win)) {
            say(fmt::format("warning: the win on frame {} does not replay from a fresh game; trying the next\n", win.frame));
            continue;
        }
        OutputFile file;
        std::string error;
        // Commits only after the whole text has been written. A failure ends the solve, as a
        // slower win would go to the same path.
        if (!file.Open(path, &error) || std::fwrite(text.data(), 1, text.size(), file.Stream()) != text.size() ||
            !file.Commit(&error)) {
            say(fmt::format("solve: level {}: cannot write {}: {}; it is as it was\n", o.level, path, error));
            return r;
        }
        r.won = true;
        written = &win;
        r.winFrame = win.frame;
        r.shots = win.shots;
        r.playSeconds = win.playSeconds;
        break;
    }
    const double rate = r.seconds > 0 ? double(r.candidates) / r.seconds : 0.0;
    if (r.won)
        say(fmt::format("solve: level {}: won on frame {} ({:.1f} s of play, {} shots), first win after {:.1f} s; {} "
                        "candidates in {:.1f} s on {} jobs ({:.0f}/s){}; written to {}\n",
                        o.level, r.winFrame, r.playSeconds, r.shots,
                        r.firstWinSeconds, r.candidates, r.seconds, r.jobs, rate,
                        exhausted ? ", nothing faster left to try" : "", path));
    else
        say(fmt::format("solve: level {}: no win in {:.1f} s ({} candidates on {} jobs, {:.0f}/s); nothing written\n", o.level,
                        r.seconds, r.candidates, r.jobs, rate));
    // With this option only wins whose margin was measured and holds are kept, so the written win
    // has one to print.
    if (o.margin)
        say(fmt::format("solve: level {}: margin: {}; {} faster win{} refused without it\n", o.level,
                        written ? "the written script: " + MarginText(*written->margin) : "no win had it", r.refused, r.refused == 1 ? "" : "s"));
    if (o.report)
        say(fmt::format("solve: level {}: of {} candidates, {} survived to 10 s, {} to 20 s, {} won\n", o.level, r.candidates,
                        r.reached10, r.reached20, r.wins));
    return r;
}

} // namespace kb
