#pragma once
// Colours are RGBA floats in [0, 1], stored as a 4-vector (x = red,
// y = green, z = blue, w = alpha); values above 1 are allowed for emission
// and glow. The renderer works in gamma space: a colour is written to the
// screen as it stands, so 0.5 grey reads back as 128.
#include "engine/math/rotation.h"

namespace kb {

using Color = Vec4;

} // namespace kb
