/*
 * Scales an object toward a final size in a coroutine, easing by a share of the remaining way each
 * frame and setting the exact size at the end. StartEffect is the one entry, for the creation flag
 * and outside callers alike.
 */
#include "props/scale_effect.h"

#include "engine/core/scene.h"
#include "engine/math/math_util.h"

namespace kb {

void ScaleEffect::Declare(Declaration<ScaleEffect>& d) {
    d.Field("activateOnAwake", &ScaleEffect::activateOnAwake, "start a run when the object is created")
        .Field("finalScale", &ScaleEffect::finalScale, "the local scale grown or shrunk to")
        .Range(-1e4, 1e4)
        .Field("duration", &ScaleEffect::duration, "seconds of a run; spent by the first run")
        .Range(0, 3600)
        .Method("StartEffect", &ScaleEffect::StartEffect);
}

void ScaleEffect::OnCreate() {
    if (activateOnAwake) StartEffect();
}

void ScaleEffect::OnStart() { startScale = GetTransform().LocalScale(); }

void ScaleEffect::StartEffect() { StartRoutine(C_StartEffect()); }

Routine ScaleEffect::C_StartEffect() {
    Transform& t = GetTransform();
    t.SetLocalScale(startScale);
    // Kept aside because duration itself is counted down below, while progress needs the full
    // length.
    const float dur = duration;
    float progress = 0.f;
    for (;;) {
        // A zero duration ends here, before the division by dur.
        if (duration <= 0.f || progress >= 1.f) {
            t.SetLocalScale(finalScale);
            co_return;
        }
        const float dt = GetScene().GetTime().deltaTime;
        duration -= dt;
        progress += dt / dur;
        // Halfway through, progress 0.5 covers 0.5 x 0.07, or 3.5%, of what remains.
        t.SetLocalScale(Lerp(t.LocalScale(), finalScale, Clamp01(progress * kStepFraction)));
        co_await NextFrame{};
    }
}

} // namespace kb
