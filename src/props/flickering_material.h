#pragma once
// Flashes a renderer's emission: over `dur` seconds every channel of its
// own material's "_EmissionColor" (alpha too) rises by about
// `maxColorCoef`, over as long again falls back, and then the start colour
// returns and the "_EMISSION" keyword is switched off, whatever it was
// before. A start during a flash does nothing. Only this renderer's copy of
// the material changes.
#include "engine/core/singleton.h"
#include "engine/render/mesh_renderer.h"
#include "props/i_effect.h"

namespace kb {

class FlickeringMaterial final : public Singleton<FlickeringMaterial>, public IEffect {
public:
    static constexpr const char* kTypeName = "FlickeringMaterial";

    Ref<MeshRenderer> rnd;      ///< scene: the renderer whose material flashes
    float dur = 0.f;            ///< scene: seconds of the rise, and again of the fall
    float maxColorCoef = 0.f;   ///< scene: added to each emission channel at the peak
    bool isFlickering = false;  ///< a flash is in progress

    static void Declare(Declaration<FlickeringMaterial>& d);

    void StartEffect() override;

private:
    Routine CEffect();
};

} // namespace kb
