/*
 * Runs the blend as a per-frame routine: OnStart saves the image's colour, then StartEffect
 * launches C_Effect, whose first phase heads for finalColor and whose optional second heads for
 * the saved colour.
 */
#include "props/color_lerp_effect.h"

#include "engine/core/scene.h"
#include "engine/math/math_util.h"

namespace kb {

void ColorLerpEffect::Declare(Declaration<ColorLerpEffect>& d) {
    d.Field("img", &ColorLerpEffect::img, "the image whose colour is blended")
        .Required()
        .Field("duration", &ColorLerpEffect::duration, "seconds of each phase (default 1)")
        .Range(0, 3600)
        .Field("finalColor", &ColorLerpEffect::finalColor, "RGBA blended to")
        .Field("loop", &ColorLerpEffect::loop, "blend back to the image's own colour afterwards")
        .Method("StartEffect", &ColorLerpEffect::StartEffect);
}

void ColorLerpEffect::OnStart() {
    if (const Image* image = img.Get()) originColor = image->color;
}

void ColorLerpEffect::StartEffect() { StartRoutine(C_Effect()); }

Routine ColorLerpEffect::C_Effect() {
    if (isExcecuting) {
        isExcecuting = false;
        co_return;
    }
    isExcecuting = true;
    for (int phase = 0; phase < (loop ? 2 : 1); ++phase) {
        float t = 0.f;
        // A duration of 0 skips the loop, so the division below never sees zero and the colour
        // stays as it is.
        while (t < duration) {
            const Color goal = phase == 0 ? finalColor : originColor;
            // Blending from the current colour compounds: going from 0 to 1 with steps at t /
            // duration 0.25 and 0.5 gives 0.25, then 0.625.
            if (Image* image = img.Get()) image->color = Lerp(image->color, goal, Clamp01(t / duration));
            t += GetScene().GetTime().deltaTime;
            co_await NextFrame{};
        }
    }
    isExcecuting = false;
}

} // namespace kb
