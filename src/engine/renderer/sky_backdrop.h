#pragma once
// The sky as the sky shader draws it, worked out on the CPU: the gradient by
// the height of the view direction, and over it the backdrop, layers of
// silhouettes standing on planes parallel to the play plane at fixed
// distances beyond the camera (far peaks, mid hills, a near skyline), with a
// band of clouds above them. Each layer moves with the camera by its own
// distance, so the near one slides past faster (parallax), and has its own
// colour, chosen per environment already hazed by the distance; a colour
// with alpha 0 leaves its layer out.
//
// The GL sky shader takes its layer constants from SkyLayerGlsl, so the two
// cannot drift; a rendering test compares its pixels with SkyColor.
#include "engine/renderer/color.h"

#include <array>
#include <string>

namespace kb {

class Material;

enum class SkyLayerShape { Hills = 0, Skyline = 1, Peaks = 2 };

/// Where each layer stands: its plane `distance` metres beyond the camera,
/// its silhouette between `base` and `base + height` metres above the
/// ground, one bump of its shape every `width` metres.
struct SkyLayerPlace {
    float distance, base, height, width;
};
/// Clouds, then the far, mid and near layers, in drawing order.
inline constexpr std::array<SkyLayerPlace, 4> kSkyLayerPlaces = {{
    {520.f, 130.f, 40.f, 70.f},   // clouds: puffs up to this high, this wide
    {300.f, 18.f, 62.f, 70.f},
    {170.f, 4.f, 34.f, 45.f},
    {90.f, -3.f, 15.f, 16.f},
}};

struct SkyLook {
    Color top{1.f}, horizon{1.f}, bottom{1.f};
    float exponent = 1.f;
    std::array<Color, 4> layers{};                 ///< clouds, far, mid, near; alpha = strength
    std::array<SkyLayerShape, 3> shapes{};         ///< far, mid, near
    float ground = -4.f;                           ///< world height the layers stand on

    /// The look of a SkyGradient material (defaults for what it lacks).
    static SkyLook Of(const Material& sky);
};

/// The colour the sky shows along `direction` (any length) from `eye`.
Color SkyColor(const SkyLook& sky, Vec3 direction, Vec3 eye);

/// GLSL declarations of kSkyLayerPlaces for the sky shader.
std::string SkyLayerGlsl();

} // namespace kb
