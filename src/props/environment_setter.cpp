/*
 * Copies the fog fields into the scene's environment override once, at start, so changing a field
 * later has no effect.
 */
#include "props/environment_setter.h"

#include "engine/core/scene.h"

namespace kb {

void EnvironmentSetter::Declare(Declaration<EnvironmentSetter>& d) {
    d.Field("isFogEnabled", &EnvironmentSetter::isFogEnabled, "fog on or off")
        .Field("startDist", &EnvironmentSetter::startDist, "linear fog start, metres")
        .Range(0, 1e6)
        .Field("endDist", &EnvironmentSetter::endDist, "linear fog end, metres")
        .Range(0, 1e6)
        .Field("density", &EnvironmentSetter::density, "exponential fog density, per metre")
        .Range(0, 10)
        .Field("fogMode", &EnvironmentSetter::fogMode, "linear, exponential or exponentialSquared")
        .Field("fogColor", &EnvironmentSetter::fogColor, "RGBA")
        .Range(0, 1);
}

void EnvironmentSetter::OnStart() {
    // A reference into the override, so the assignments below act in place and leave its ambient
    // and sun settings alone. Distances and density are both written, whichever mode is chosen.
    FogSettings& fog = RenderEnvironment::Override(GetScene()).fog;
    fog.enabled = isFogEnabled;
    fog.mode = fogMode;
    fog.density = density;
    fog.startDistance = startDist;
    fog.endDistance = endDist;
    fog.color = fogColor;
}

} // namespace kb
