#pragma once
// The sun of a scene: light along the object's forward (+z) direction, one
// shadow map. The render pass uses the first live DirectionalLight of the
// scene in creation order; without one, lit surfaces get ambient light only.
#include "engine/core/behaviour.h"
#include "engine/renderer/light_view.h"

namespace kb {

class DirectionalLight final : public Behaviour {
public:
    static constexpr const char* kTypeName = "DirectionalLight";

    Color color = LightView{}.color;
    float intensity = LightView{}.intensity;
    bool shadows = LightView{}.shadows;
    float shadowStrength = LightView{}.shadowStrength;
    float shadowDistance = LightView{}.shadowDistance;

    static void Declare(Declaration<DirectionalLight>& d);

    ~DirectionalLight() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The first live light of `scene` in creation order, or null.
    static DirectionalLight* First(const Scene& scene);
    /// The light as the renderer takes it.
    LightView View() const;
};

} // namespace kb
