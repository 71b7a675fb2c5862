#pragma once
// How a run is set up: what the command line says, and the window icon the
// program builds in.
#include "engine/core/services.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace kb {

struct AppOptions {
    bool headless = false;
    std::string contentDir;       ///< empty: next to the executable
    std::string savePath;         ///< empty: the default store; ":memory:" keeps nothing
    uint64_t seed = 1;
    int screenWidth = Services::kDefaultScreenWidth;
    int screenHeight = Services::kDefaultScreenHeight;
    /// The window's size; 0: the screen's (a larger window shows the screen letterboxed).
    int windowWidth = 0;
    int windowHeight = 0;
    bool screenGiven = false;      ///< --screen was given: the window opens at its size, not where it was left
    std::optional<int64_t> frames; ///< stop after this many frames
    std::optional<float> dt;       ///< fixed frame delta; headless default 1/60
    std::string inputScript;       ///< play this input script instead of the pointer
    std::string recordPath;        ///< write the session's input here as an input script
    bool watch = false;            ///< reload the content when a file of it changes
    std::string tracePath;         ///< "-" for stdout
    int traceEvery = 0;            ///< sample period in frames; 0: no samples
    std::string screenshotPath;    ///< write the frame screenshotFrame here as a PNG
    int64_t screenshotFrame = -1;
    std::optional<int> level;      ///< the level to open, 1 = the first; none: the stored one
    std::optional<bool> fullscreen; ///< --fullscreen / --windowed; none: as the window was left
    bool mute = false;             ///< open no audio device (sounds are still traced)
    std::string settingsPath;      ///< empty: the default settings file (none with a :memory: save)
    std::span<const unsigned char> windowIcon; ///< PNG bytes of the window's icon
};

} // namespace kb
