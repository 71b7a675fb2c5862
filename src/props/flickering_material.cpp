/*
 * Flashes a material's emission from a routine: CEffect adds a share of the rise each frame, takes
 * it away again in a second pass, then restores the start colour. isFlickering spans the waits
 * between frames and keeps two runs from overlapping.
 */
#include "props/flickering_material.h"

#include "engine/core/scene.h"

namespace kb {

void FlickeringMaterial::Declare(Declaration<FlickeringMaterial>& d) {
    d.Field("rnd", &FlickeringMaterial::rnd, "the renderer whose material flashes")
        .Required()
        .Field("dur", &FlickeringMaterial::dur, "seconds of the rise, and again of the fall")
        .Range(0, 3600)
        .Field("maxColorCoef", &FlickeringMaterial::maxColorCoef, "added to each emission channel at the peak")
        .Range(0, 100)
        .Method("StartEffect", &FlickeringMaterial::StartEffect);
}

void FlickeringMaterial::StartEffect() { StartRoutine(CEffect()); }

Routine FlickeringMaterial::CEffect() {
    using ShaderProperty::kEmissionColor, ShaderProperty::kEmissionKeyword;
    if (isFlickering) co_return;
    isFlickering = true;
    MeshRenderer* renderer = rnd.Get();
    if (!renderer) co_return;
    const Color start = renderer->GetMaterial().GetColor(kEmissionColor);
    renderer->GetMaterial().EnableKeyword(kEmissionKeyword);
    renderer->GetMaterial().SetColor(kEmissionColor, start);
    Color c = start;
    // Change per second: maxColorCoef 2 over dur 0.5 gives 4, so a frame of 0.02 s adds 0.08. A
    // dur of 0 skips both passes and leaves this unused.
    const float diff = maxColorCoef / dur;
    // The renderer may go while the flash runs; the flash then just ends.
    for (const float sign : {1.f, -1.f}) {
        float t = 0.f;
        while (t < dur) {
            const float dt = GetScene().GetTime().deltaTime;
            t += dt;
            c += Color(sign * diff * dt);
            if (MeshRenderer* r = rnd.Get()) r->GetMaterial().SetColor(kEmissionColor, c);
            co_await NextFrame{};
        }
    }
    // Rise and fall add up different frame times, so c may end slightly off; writing start removes
    // the remainder.
    if (MeshRenderer* r = rnd.Get()) {
        r->GetMaterial().SetColor(kEmissionColor, start);
        r->GetMaterial().DisableKeyword(kEmissionKeyword);
    }
    isFlickering = false;
}

} // namespace kb
