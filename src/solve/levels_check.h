#pragma once
// kickback levels: plays every level's shipped winning replay
// (replays/level-NN-win.txt in the content folder, NN the level's number as
// its title shows it) headless, as the replays are played, and prints a
// table: the level, the seconds from its start to the win, the shots fired,
// the enemies killed, whether it was won. A level without a replay fails
// the check, or with `skipMissing` gets a line of its own and passes.
// With `curve`, each line also shows the level's difficulty curve (see
// DifficultyCurve), measured with `jobs` games at once.
#include <cstdio>
#include <filesystem>

namespace kb {

struct LevelsCheckOptions {
    std::filesystem::path contentDir;
    int levels = 0;           ///< how many levels the content has
    bool skipMissing = false; ///< a level without a replay is reported, not failed
    bool curve = false;       ///< also measure every level's difficulty curve
    int jobs = 0;             ///< games the curve plays at once; 0: every core
};

/// Prints the table to `out`; 0 when every replay (every present one, with
/// skipMissing) wins its level, else 1.
int CheckLevels(const LevelsCheckOptions& options, std::FILE* out);

/// replays/level-NN-win.txt under the content folder.
std::filesystem::path WinReplayPath(const std::filesystem::path& contentDir, int level);

} // namespace kb
