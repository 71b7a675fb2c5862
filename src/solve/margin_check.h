#pragma once
// Whether a winning script has margin. A person never presses on the exact
// frame the script does, and the game's other chances come from its seed;
// a win that a one-frame slip or another seed loses says little about the
// level a person plays. A script has margin when it still wins
// - with every pointer event (press, drag, release) moved by its own draw
//   of up to kShift frames either way, in at least kShiftsToWin of kShifts
//   seeded draws (the events keep their order; the start tap stays), and
// - as it is, with each of the seeds in kSeeds.
#include "engine/input/input_script.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kb {

struct Margin {
    static constexpr int kShift = 2;
    static constexpr int kShifts = 10;
    static constexpr int kShiftsToWin = 5;
    static constexpr std::array<uint64_t, 3> kSeeds{1, 2, 3};

    enum class Run : int8_t { NotRun, Won, Lost };
    std::array<Run, kShifts> shifts{};
    std::array<Run, kSeeds.size()> seeds{};

    int ShiftsWon() const;
    /// Each seed's run in order: "won", "lost" or "-" (not run), space-separated.
    std::string SeedsText() const;
    bool Holds() const;
    /// A game that did not run (a crash, no fork): the margin is not known.
    bool Incomplete() const;
};

/// `events` with every pointer event moved by a draw from −shift..shift
/// frames, from a generator seeded by `draw`; an event goes no earlier than
/// the frame after the one before it (a tap's release counted), and events
/// that are not the pointer's stay where they are.
std::vector<ScriptEvent> ShiftPointerEvents(const std::vector<ScriptEvent>& events, int shift, uint32_t draw);

/// Plays the script's shifted and reseeded copies on `level`, each in a
/// fresh game of its own, at most `jobs` at once.
Margin MeasureMargin(const std::filesystem::path& contentDir, int level, const InputScript& script, int jobs);

} // namespace kb
