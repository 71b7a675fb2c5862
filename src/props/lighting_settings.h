#pragma once
// A level's ambient light source (and fog flag): written over the scene's
// own environment before the level's first frame. With `skybox` the
// ambient follows the level's sky gradient, so a dark sky darkens the level;
// the sun tint and intensity dim the scene's sun for a night or dusk level;
// the outline colour inks the figures' contours (dark on a light palette,
// pale on a dark one).
#include "engine/core/behaviour.h"
#include "engine/render/render_environment.h"

namespace kb {

class LightingSettings final : public Behaviour {
public:
    static constexpr const char* kTypeName = "LightingSettings";

    AmbientMode ambientMode = AmbientMode::Skybox; ///< scene
    bool isFogEnabled = false;                     ///< scene: give the same flag as the level's EnvironmentSetter
    Color sunTint{1.f, 1.f, 1.f, 1.f};             ///< scene: multiplies the sun's colour
    float sunIntensity = 1.f;                      ///< scene: multiplies the sun's intensity
    Color outlineColor = EnvironmentSettings{}.outline;   ///< scene: the ink of the figures' contours

    static void Declare(Declaration<LightingSettings>& d);

    void OnStart() override;
};

} // namespace kb
