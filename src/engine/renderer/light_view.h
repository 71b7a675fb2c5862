#pragma once
// The frame's one sun, as the scene's DirectionalLight describes it. Light
// travels along rotation * +z, so a light rotated Euler(50, -30, 0) shines
// down and forward like a late-morning sun.
#include "engine/renderer/color.h"

namespace kb {

struct LightView {
    bool enabled = true;
    Quat rotation = Euler(50.f, -30.f, 0.f);
    Color color{1.f, 0.96f, 0.84f, 1.f};
    float intensity = 1.f;
    bool shadows = true;
    float shadowStrength = 0.8f;   ///< 0 = shadows invisible, 1 = only ambient in shadow
    float shadowDistance = 40.f;   ///< metres from the camera that the shadow map covers

    Vec3 Direction() const { return Normalized(rotation) * Vec3(0.f, 0.f, 1.f); }
};

} // namespace kb
