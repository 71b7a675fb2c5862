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
    std::shared_ptr<Material> sky;   ///< a SkyGradient material, or none (the camera's background shows)
};

} // namespace kb
