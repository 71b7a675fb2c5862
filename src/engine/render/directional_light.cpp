/*
 * Keeps enabled lights in their scene's ComponentList, hands out the first of them and packs a
 * light's fields into a LightView. When the first light is disabled or destroyed it leaves the
 * list, and the next in order takes its place.
 */
#include "engine/render/directional_light.h"

#include "engine/render/component_list.h"

namespace kb {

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

// Guards against a dangling pointer in the list; it does nothing if the light has already left.
DirectionalLight::~DirectionalLight() { LeaveList(*this); }

// The key is the creation order, not the moment of enabling, so a light switched off and on again
// regains its old place.
void DirectionalLight::OnEnable() { ComponentList<DirectionalLight>::Of(GetScene()).Add(this, CreationOrder()); }

void DirectionalLight::OnDisable() { LeaveList(*this); }

DirectionalLight* DirectionalLight::First(const Scene& scene) { return ComponentList<DirectionalLight>::Of(scene).First(); }

LightView DirectionalLight::View() const {
    return LightView{true, GetTransform().Rotation(), color, intensity, shadows, shadowStrength, shadowDistance};
}

} // namespace kb
