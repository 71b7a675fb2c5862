/*
 * Turns a distance into the share of surface colour that fog leaves, by the selected formula.
 */
#include "engine/renderer/fog_settings.h"

#include "engine/math/math_util.h"

#include <cmath>

namespace kb {

float FogFactor(const FogSettings& fog, float distance) {
    if (!fog.enabled) return 1.f;
    switch (fog.mode) {
    case FogMode::Linear: {
        float span = fog.endDistance - fog.startDistance;
        // Equal or reversed distances would divide by zero or flip the ramp, so fog becomes a hard
        // step at endDistance. Normally 0 to 300 at 75 gives 0.75.
        if (span <= 0.f) return distance < fog.endDistance ? 1.f : 0.f;
        return Clamp01((fog.endDistance - distance) / span);
    }
    case FogMode::Exponential:
        return Clamp01(std::exp(-fog.density * distance));
    case FogMode::ExponentialSquared: {
        float d = fog.density * distance;
        return Clamp01(std::exp(-d * d));
    }
    }
    return 1.f;
}

} // namespace kb
