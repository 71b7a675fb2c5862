/*
 * Declares a level's light settings as scene fields and copies them into its scene's environment
 * override at start.
 */
#include "props/lighting_settings.h"

#include "engine/core/scene.h"

namespace kb {

void LightingSettings::Declare(Declaration<LightingSettings>& d) {
    d.Field("ambientMode", &LightingSettings::ambientMode, "skybox, trilight, flat or custom")
        .Field("isFogEnabled", &LightingSettings::isFogEnabled, "fog on or off")
        .Field("sunTint", &LightingSettings::sunTint, "multiplies the sun's colour; default white")
        .Field("sunIntensity", &LightingSettings::sunIntensity, "multiplies the sun's intensity; default 1")
        .Range(0, 100)
        .Field("outlineColor", &LightingSettings::outlineColor, "the ink of the figures' contours; default a near-black blue")
        .Range(0, 1);
}

void LightingSettings::OnStart() {
    // Edits the override through a reference, field by field: the ambient mode, fog flag, sun and
    // outline change, while the other fog values, such as distances and colour, are left as they
    // were.
    EnvironmentSettings& settings = RenderEnvironment::Override(GetScene());
    settings.ambient.mode = ambientMode;
    settings.fog.enabled = isFogEnabled;
    settings.sun = SunSettings{sunTint, sunIntensity};
    settings.outline = outlineColor;
}

} // namespace kb
