/*
 * Reduces the ambient settings to three colours, chosen by mode and then scaled by intensity.
 */
#include "engine/renderer/ambient_settings.h"

#include "engine/renderer/material.h"

namespace kb {

AmbientColors ResolveAmbient(const AmbientSettings& ambient, const Material* skyMaterial) {
    // Starting from the trilight colours gives Trilight its result and Skybox its fallback when
    // there is no gradient sky material. A gradient lacking one colour falls back for that colour
    // alone.
    AmbientColors out{ambient.skyColor, ambient.equatorColor, ambient.groundColor};
    switch (ambient.mode) {
    case AmbientMode::Flat:
    case AmbientMode::Custom:
        out = {ambient.skyColor, ambient.skyColor, ambient.skyColor};
        break;
    case AmbientMode::Skybox:
        if (skyMaterial && skyMaterial->Shader() == ShaderKind::SkyGradient) {
            out = {skyMaterial->ColorOr(ShaderProperty::kTopColor, ambient.skyColor),
                   skyMaterial->ColorOr(ShaderProperty::kHorizonColor, ambient.equatorColor),
                   skyMaterial->ColorOr(ShaderProperty::kBottomColor, ambient.groundColor)};
        }
        break;
    case AmbientMode::Trilight:
        break;
    }
    out.sky *= ambient.intensity;
    out.equator *= ambient.intensity;
    out.ground *= ambient.intensity;
    return out;
}

} // namespace kb
