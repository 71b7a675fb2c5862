/*
 * Blends two colours channel by channel, alpha included, with t held to [0, 1].
 */
#include "engine/math/color.h"

#include "engine/math/mathf.h"

namespace kb {

Color Color::Lerp(Color x, Color y, float t) {
    t = Clamp01(t);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

} // namespace kb
