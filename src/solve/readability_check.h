#pragma once
// Whether each level reads: the character, the enemies, the lethal pieces
// and the finish against what stands behind them, measured as luminance
// contrast on the colours the frame shows (after the level's sun, ambient
// light and fog), from the level as the game builds it.
//
// Behind the things that must be seen stand the sky with its backdrop
// (sampled over the view from camera places along the level, start to
// finish) and the level's solid pieces that are not lethal (each drawn
// face turned to the camera, fogged at its distance); the things to see
// are not measured against each other. The character counts in its first
// colour scheme (the others are reported); an enemy by its body; a lethal
// piece by its own colour; the finish by the best of its parts (a
// chequered banner reads by its light squares on dark, its dark on light).
#include <cstdio>
#include <filesystem>

namespace kb {

inline constexpr float kMinimumContrast = 3.f;

struct ContrastCheckOptions {
    std::filesystem::path contentDir;
    int levels = 0;   ///< how many levels the content has
};

/// Prints a table of each level's lowest ratios to `out` and one line per
/// thing below kMinimumContrast; 0 when every level passes, else 1.
int CheckContrast(const ContrastCheckOptions& options, std::FILE* out);

} // namespace kb
