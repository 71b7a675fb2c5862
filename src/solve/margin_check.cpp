/*
 * Plays one script many times over and sorts how each game ends into won, lost or not run.
 * MeasureMargin numbers the games, jittered copies first and then one per seed, and files the
 * results by that same numbering. The Margin methods only read the two arrays it fills.
 */
#include "solve/margin_check.h"

#include "solve/isolated_run.h"
#include "solve/level_run.h"

#include <algorithm>
#include <random>

namespace kb {

int Margin::ShiftsWon() const { return int(std::count(shifts.begin(), shifts.end(), Run::Won)); }

std::string Margin::SeedsText() const {
    std::string out;
    for (Run r : seeds) out += std::string(out.empty() ? "" : " ") + (r == Run::Won ? "won" : r == Run::Lost ? "lost" : "-");
    return out;
}

// A game that did not run counts as not won here, so false can also mean unknown; Incomplete tells
// the two apart.
bool Margin::Holds() const {
    return ShiftsWon() >= kShiftsToWin && std::all_of(seeds.begin(), seeds.end(), [](Run r) { return r == Run::Won; });
}

bool Margin::Incomplete() const {
    return std::count(shifts.begin(), shifts.end(), Run::NotRun) + std::count(seeds.begin(), seeds.end(), Run::NotRun) > 0;
}

std::vector<ScriptEvent> ShiftPointerEvents(const std::vector<ScriptEvent>& events, int shift, uint32_t draw) {
    std::seed_seq seed{draw};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> offset(-shift, shift);
    std::vector<ScriptEvent> out = events;
    // Starting at -1 keeps a first pointer event from moving below frame 0.
    int64_t previous = -1; // the last frame taken by an event (a tap's release included)
    for (ScriptEvent& e : out) {
        const bool pointer =
            e.kind == ScriptEvent::Kind::Down || e.kind == ScriptEvent::Kind::Move || e.kind == ScriptEvent::Kind::Up;
        // With shift 2, presses at 10 and 11 drawing +2 and -2 land on 12 and 13: the second
        // wanted 9 but must follow the first.
        if (pointer) e.frame = std::max(e.frame + offset(rng), previous + 1);
        previous = std::max(previous, e.kind == ScriptEvent::Kind::Tap ? e.frame + 1 : e.frame);
    }
    // A pointer event pushed late can pass a fixed one, so the list is sorted again; stable, so
    // events sharing a frame keep their script order.
    std::stable_sort(out.begin(), out.end(), [](const ScriptEvent& a, const ScriptEvent& b) { return a.frame < b.frame; });
    return out;
}

Margin MeasureMargin(const std::filesystem::path& contentDir, int level, const InputScript& script, int jobs) {
    // Runs 0 .. kShifts-1 are the shifted draws (seed 1), then one run a seed.
    const int runs = Margin::kShifts + int(Margin::kSeeds.size());
    const std::vector<std::optional<LevelStatus>> ends = RunIsolatedEach<LevelStatus>(runs, jobs, [&](int i) {
        if (i < Margin::kShifts) {
            std::vector<ScriptEvent> shifted = ShiftPointerEvents(script.Events(), Margin::kShift, uint32_t(i));
            return LevelRun::PlayScript(contentDir, level, 1, InputScript::FromEvents(std::move(shifted), script.Source()));
        }
        return LevelRun::PlayScript(contentDir, level, Margin::kSeeds[size_t(i - Margin::kShifts)], script);
    });
    Margin m;
    for (int i = 0; i < runs; ++i) {
        const std::optional<LevelStatus>& end = ends[size_t(i)];
        // No result, or a negative end frame, means the game never ran, which must not pass for a
        // loss.
        const Margin::Run run = !end || end->frame < 0 ? Margin::Run::NotRun : end->won ? Margin::Run::Won : Margin::Run::Lost;
        if (i < Margin::kShifts)
            m.shifts[size_t(i)] = run;
        else
            m.seeds[size_t(i - Margin::kShifts)] = run;
    }
    return m;
}

} // namespace kb
