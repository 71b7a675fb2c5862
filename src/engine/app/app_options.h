#pragma once
// How a run is set up: everything the command line can say.
#include "engine/core/services.h"

#include <cstdint>
#include <optional>
#include <string>

namespace kb {

struct AppOptions {
    bool headless = false;
    std::string contentDir;       ///< empty: next to the executable
    std::string savePath;         ///< empty: the default store; ":memory:" keeps nothing
    uint64_t seed = 1;
    int screenWidth = Services::kDefaultScreenWidth;
    int screenHeight = Services::kDefaultScreenHeight;
    int windowWidth = 0;           ///< the window's size; 0: the screen's (a larger window shows the screen letterboxed)
    int windowHeight = 0;
    std::optional<int64_t> frames; ///< stop after this many frames
    std::optional<float> dt;       ///< fixed frame delta; headless default 1/60
    std::string inputScript;
    std::string recordPath;
    bool watch = false;            ///< reload the content when a file of it changes        ///< write the session's input here as an input script
    std::string tracePath;         ///< "-" for stdout
    int traceEvery = 0;            ///< sample period in frames; 0: no samples
    std::string screenshotPath;
    int64_t screenshotFrame = -1;
    std::optional<int> level;      ///< the level to open, 1 = the first; none: the stored one
};

} // namespace kb
