#pragma once
// kickback solve: searches input scripts that win a level on the headless
// game, with the shipped replays' seed and frame time, and writes the
// fastest win it found as a replay with a comment header.
//
// The search goes generation by generation. Each state of the beam (a
// paused game, see StateTree) tries `branching` segments drawn from a
// seeded generator; every candidate reports where the character ended up,
// whether it died, entered the finish or won. The beam then moves on to
// the candidates Beam picks, which are made states by playing their
// segment once more from the same state (exactly the same game). A win
// bounds the search: states as late as the best win are dropped, and once
// none is left the search starts again with fresh draws, a few times,
// before it ends; it also ends when time runs out (or at a stop signal). A
// search that dies out without a win starts again with a wider beam.
// The draws depend only on the generation and the state, never on timing
// or the number of jobs, so the same level and content find the same wins.
//
// Its scripts are a person's to play: the finger is up for at least
// hand::kMinLift frames between presses and no press is shorter than
// hand::kMinPress. With `margin`, a win counts only when it has margin
// (Margin: it also wins with its presses shifted and with other seeds).
#include <cstdio>
#include <filesystem>
#include <string>

namespace kb {

struct SolveOptions {
    int level = 1;
    double seconds = 600.0;
    int jobs = 0;          ///< 0: every core
    std::string out;       ///< empty: level-NN-win.txt here
    bool report = false;   ///< print the survival counts
    std::filesystem::path contentDir;
    int beamWidth = 24;
    int branching = 16;
    float maxPlaySeconds = 90.f; ///< states later than this after the start tap are dropped
    bool quiet = false;    ///< only the summary (benchmarks)
    int maxGenerations = 0; ///< stop after this many generations (benchmarks); 0: no limit
    bool margin = false;   ///< keep only wins that have margin (see Margin)
};

/// What a solve did, for its summary and the benchmark.
struct SolveResult {
    bool won = false;
    int64_t winFrame = -1;      ///< the frame the best win was reported on
    int shots = 0;
    float playSeconds = 0.f;    ///< of the best win, from the level's start
    double firstWinSeconds = -1.0; ///< wall time to the first win
    double seconds = 0.0;       ///< wall time of the search
    long long candidates = 0;
    long long frames = 0;       ///< game frames the candidates played
    long long reached10 = 0, reached20 = 0, wins = 0;
    int refused = 0;            ///< faster wins without margin (with `margin`)
    int jobs = 1;
};

/// The default output file of `level`: level-NN-win.txt.
std::string WinReplayName(int level);

/// Runs the search; progress and the summary go to `log`. Writes the
/// script only for a win that replays as found from a fresh game.
SolveResult Solve(const SolveOptions& options, std::FILE* log);

} // namespace kb
