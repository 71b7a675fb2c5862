/*
 * Works out the colour a surface has in a frame and measures how far two colours differ in
 * luminance. FrameLighting::Of gathers eye, sun, ambient and fog from a RenderView, so one
 * snapshot can serve many ShadeSurface calls.
 */
#include "engine/renderer/surface_shade.h"

#include "engine/math/math_util.h"
#include "engine/renderer/material.h"
#include "engine/renderer/render_view.h"

#include <algorithm>
#include <cmath>

namespace kb {

FrameLighting FrameLighting::Of(const RenderView& view) {
    FrameLighting l;
    l.eye = view.camera.position;
    l.toLight = -view.light.Direction();
    l.lightColor = view.light.enabled ? Vec3(view.light.color) * view.light.intensity : Vec3(0.f);
    l.ambient = ResolveAmbient(view.ambient, view.sky);
    l.fog = view.fog;
    return l;
}

Color ShadeSurface(const Material& material, Vec3 position, Vec3 normal, const FrameLighting& l) {
    using namespace ShaderProperty;
    Vec3 base(material.ColorOr(kColor, Color(1.f)));
    Vec3 color = base;
    if (material.Shader() == ShaderKind::Lit) {
        const AmbientColors& a = l.ambient;
        // Blends by the normal's tilt: y = 1 takes the sky colour, 0 the equator, -1 the ground,
        // and 0.5 an even mix of equator and sky.
        Vec3 ambient = normal.y >= 0.f ? glm::mix(Vec3(a.equator), Vec3(a.sky), normal.y) : glm::mix(Vec3(a.equator), Vec3(a.ground), -normal.y);
        Vec3 diffuse = l.lightColor * std::max(glm::dot(normal, l.toLight), 0.f);
        Vec3 emission = material.IsKeywordEnabled(kEmissionKeyword) ? Vec3(material.ColorOr(kEmissionColor, Color(0.f))) : Vec3(0.f);
        color = base * (ambient + diffuse) + emission;
    }
    // The fog factor weighs the surface's own colour: 1 shows it unchanged, 0 shows pure fog.
    return Color(glm::mix(Vec3(l.fog.color), color, FogFactor(l.fog, glm::length(l.eye - position))), 1.f);
}

namespace {
float Linear(float c) {
    // Undoes the sRGB curve, with its straight piece near black; 0.5 becomes about 0.214.
    c = Clamp01(c);
    return c <= 0.04045f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}
} // namespace

float RelativeLuminance(Color c) { return 0.2126f * Linear(c.x) + 0.7152f * Linear(c.y) + 0.0722f * Linear(c.z); }

float ContrastRatio(Color a, Color b) {
    float la = RelativeLuminance(a), lb = RelativeLuminance(b);
    // Sorting by luminance makes the argument order irrelevant.
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

} // namespace kb
