#pragma once
// kickback levels: plays every level's shipped winning replay
// (replays/level-NN-win.txt in the content folder, NN the level's number as
// its title shows it) headless, as the replays are played, and prints a
// table: the level, the seconds from its start to the win, the shots fired,
// the enemies killed, whether it was won. A level without a replay fails
// the check, or with `skipMissing` gets a line of its own and passes.
// With `margin`, each line also says whether the replay has margin (see
// Margin); a level whose content asks for it (`marginChecked`) fails the
// check without. With `curve`, each line also shows the level's
// difficulty curve (see DifficultyCurve), and with `chart` it is drawn to
// a PNG file. After the table comes the level table of the README (see
// LevelEntry), read from the content.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace kb {

class Content;

struct LevelsCheckOptions {
    std::filesystem::path contentDir;
    bool skipMissing = false; ///< a level without a replay is reported, not failed
    bool curve = false;       ///< also measure every level's difficulty curve
    bool margin = false;      ///< also check every replay's margin
    std::string chart;        ///< with `curve`: a PNG file to draw the curve to
    int jobs = 0;             ///< games the curve and the margin play at once; 0: every core
    std::vector<int> only;    ///< the levels to play, by number; empty: every level
};

/// Prints the table to `out`; 0 when every replay (every present one, with
/// skipMissing) wins its level and has margin where its level asks for it
/// (with `margin`) and the chart was written, else 1.
int CheckLevels(const LevelsCheckOptions& options, const Content& content, std::FILE* out);

/// replays/level-NN-win.txt under the content folder.
std::filesystem::path WinReplayPath(const std::filesystem::path& contentDir, int level);

} // namespace kb
