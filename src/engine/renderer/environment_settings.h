#pragma once
// Fog, ambient light, sun tint and sky for a frame: the global render settings the
// game writes, or a level's RenderEnvironment.
#include "engine/renderer/ambient_settings.h"
#include "engine/renderer/fog_settings.h"
#include "engine/renderer/sun_settings.h"

#include <memory>

namespace kb {

class Material;

struct EnvironmentSettings {
    FogSettings fog;
    AmbientSettings ambient;
    SunSettings sun;
    /// The ink of the figures' contours (materials with _Outline): dark in a
    /// light palette, pale in a dark one, so a figure of any colour has an
    /// edge that stands out from what is behind it.
    Color outline{0.08f, 0.09f, 0.14f, 1.f};
    std::shared_ptr<Material> sky;   ///< a SkyGradient material, or none (the camera's background shows)
};

} // namespace kb
