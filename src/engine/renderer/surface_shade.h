#pragma once
// Colours as a frame shows them, worked out on the CPU from the frame's
// description: a surface under the frame's sun, ambient light and fog (as
// the lit and unlit shaders shade it, without shadows or highlights), and
// the luminance contrast between two colours, so content can be checked for
// readability without a GPU.
#include "engine/renderer/ambient_settings.h"
#include "engine/renderer/fog_settings.h"

namespace kb {

class Material;
struct RenderView;

struct FrameLighting {
    Vec3 eye{0.f};
    Vec3 toLight{0.f, 1.f, 0.f};
    Vec3 lightColor{0.f};   ///< colour times intensity; zero without a sun
    AmbientColors ambient;
    FogSettings fog;

    static FrameLighting Of(const RenderView& view);
};

/// The colour of a surface of `material` at `position` facing `normal` (unit).
Color ShadeSurface(const Material& material, Vec3 position, Vec3 normal, const FrameLighting& lighting);

/// Relative luminance of an sRGB colour as screens show it, 0 (black) to 1 (white).
float RelativeLuminance(Color c);
/// (lighter + 0.05) / (darker + 0.05): 1 for equal luminance, 21 for black on white.
float ContrastRatio(Color a, Color b);

} // namespace kb
