#pragma once
// Everything one frame shows, described afresh each frame by whoever owns
// the scene: the camera, the meshes, the sun, the global fog, ambient and
// sky settings, the particle systems and the interface drawn over them.
// Renderers keep no scene state of their own between frames, only GPU
// copies of meshes and textures.
#include "engine/renderer/ambient_settings.h"
#include "engine/renderer/camera_view.h"
#include "engine/renderer/draw_item.h"
#include "engine/renderer/fog_settings.h"
#include "engine/renderer/ui_draw_list.h"
#include "engine/renderer/light_view.h"

#include <vector>

namespace kb {

class Material;
class ParticleEmitter;

struct RenderView {
    CameraView camera;
    std::vector<DrawItem> items;
    LightView light;
    FogSettings fog;
    AmbientSettings ambient;
    const Material* sky = nullptr;   ///< a SkyGradient material, or none
    Color outline{0.f, 0.f, 0.f, 1.f};   ///< the palette's ink for contours
    std::vector<const ParticleEmitter*> particles;
    UiDrawList ui;   ///< drawn last, over everything, in screen pixels
    double time = 0.0;   ///< game time, for surfaces that move (a hazard's pulse)
};

} // namespace kb
