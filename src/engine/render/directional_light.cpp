/*
 * Keeps the enabled directional lights of all scenes in one shared list, from which First picks a
 * scene's light. Enabling adds a light and disabling or destroying it takes it out, so a disabled
 * light is never found. View copies the fields into the form the renderer reads.
 */
#include "engine/render/directional_light.h"

#include "engine/render/component_list.h"

namespace kb {

namespace {
ComponentList<DirectionalLight>& Lights() {
    static ComponentList<DirectionalLight> list;
    return list;
}
} // namespace

void DirectionalLight::Declare(Declaration<DirectionalLight>& d) {
    d.Field("color", &DirectionalLight::color, "RGBA of the light; default warm white")
        .Field("intensity", &DirectionalLight::intensity, "multiplies the colour; default 1")
        .Range(0, 100)
        .Field("shadows", &DirectionalLight::shadows, "casts shadows; default true")
        .Field("shadowStrength", &DirectionalLight::shadowStrength, "0 invisible to 1 ambient only; default 0.8")
        .Range(0, 1)
        .Field("shadowDistance", &DirectionalLight::shadowDistance, "metres from the camera with shadows; default 40")
        .Range(0, 1e4);
}

// Taken once per light, so switching a light off and on does not change which one is first.
DirectionalLight::DirectionalLight() : creationKey_(Lights().NextKey()) {}

DirectionalLight::~DirectionalLight() { Lights().Remove(this); }

void DirectionalLight::OnEnable() { Lights().Add(this, creationKey_); }

void DirectionalLight::OnDisable() { Lights().Remove(this); }

DirectionalLight* DirectionalLight::First(const Scene& scene) { return Lights().FirstIn(scene); }

LightView DirectionalLight::View() const {
    // The values are matched by position, so their order must follow LightView's members.
    return LightView{true, GetTransform().Rotation(), color, intensity, shadows, shadowStrength, shadowDistance};
}

} // namespace kb
