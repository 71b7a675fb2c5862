#pragma once
// The shipped replays, for tests that play on past them: a replay's closing
// `quit` line is dropped, so that lines added after the win still play and
// a run can go on until something else ends it.
#include "app/game_run.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kb::test {

inline std::filesystem::path ShippedReplayPath(const std::string& name) {
    return std::filesystem::path(KICKBACK_SOURCE_DIR) / "content" / "replays" / name;
}

/// The replay's lines, its `quit` left out, then `extra`.
inline std::string ReplayPlayingOn(const std::string& name, const std::string& extra = "") {
    std::ifstream in(ShippedReplayPath(name));
    std::string text, line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string frame, kind;
        words >> frame >> kind;
        if (kind != "quit") text += line + "\n";
    }
    return text + extra;
}

/// The frame on which the shipped winning replay `name` wins: it quits on the
/// frame after. -1 when it has no `quit` line.
inline int ReplayWinFrame(const std::string& name) {
    std::ifstream in(ShippedReplayPath(name));
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        int frame = 0;
        std::string kind;
        if (words >> frame >> kind && kind == "quit") return frame - 1;
    }
    return -1;
}

/// The same, written to a file of the running test's own; returns its path.
inline std::string ReplayFilePlayingOn(const std::string& name, const std::string& extra = "") {
    const std::filesystem::path path = TestTempFile("replay-" + name);
    std::ofstream(path) << ReplayPlayingOn(name, extra);
    return path.string();
}

} // namespace kb::test
