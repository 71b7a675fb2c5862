#pragma once
// How a frame changes the scene's sun: its colour multiplied by a tint and
// its intensity by a factor, so a level can dim and tint the one light
// without owning it. The defaults leave the sun as the scene made it.
#include "engine/renderer/color.h"

namespace kb {

struct SunSettings {
    Color tint{1.f, 1.f, 1.f, 1.f};
    float intensity = 1.f;
};

} // namespace kb
