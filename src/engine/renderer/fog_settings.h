#pragma once
// Global distance fog. The factor is how much of a surface's own colour
// survives at a distance from the eye (1 = no fog, 0 = all fog colour);
// shaders compute the same formulas as FogFactor.
#include "engine/renderer/color.h"

namespace kb {

enum class FogMode { Linear = 1, Exponential = 2, ExponentialSquared = 3 };

struct FogSettings {
    bool enabled = false;
    FogMode mode = FogMode::ExponentialSquared;
    float density = 0.01f;         ///< exponential modes, per metre
    float startDistance = 0.f;     ///< linear mode, metres
    float endDistance = 300.f;     ///< linear mode, metres
    Color color{0.5f, 0.5f, 0.5f, 1.f};
};

/// Surviving fraction of the surface colour at `distance` metres, in [0, 1].
float FogFactor(const FogSettings& fog, float distance);

} // namespace kb
