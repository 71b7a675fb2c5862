#include "props/lighting_settings.h"

#include "engine/core/scene.h"

namespace kb {

void LightingSettings::Declare(Declaration<LightingSettings>& d) {
    d.Field("ambientMode", &LightingSettings::ambientMode, "skybox, trilight, flat or custom")
        .Field("isFogEnabled", &LightingSettings::isFogEnabled, "fog on or off");
}

void LightingSettings::OnStart() {
    EnvironmentSettings& settings = RenderEnvironment::Override(GetScene());
    settings.ambient.mode = ambientMode;
    settings.fog.enabled = isFogEnabled;
}

} // namespace kb
