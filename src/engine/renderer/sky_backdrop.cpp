/*
 * Computes the sky's colour along a view ray by laying four silhouette layers, from far to near,
 * over a vertical gradient. SkyLook::Of reads the material into plain values; SkyColor then finds
 * where the ray meets each layer's plane and mixes the layer in by how much it covers there.
 * Hashed noise supplies the outlines, so they need no stored data and repeat exactly for the same
 * input.
 */
#include "engine/renderer/sky_backdrop.h"

#include "engine/math/math_util.h"
#include "engine/renderer/material.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>

namespace kb {

namespace {

// Every function below has a GLSL twin in the sky shader, written the same
// way step by step so both round alike.
float Fract(float x) { return x - std::floor(x); }

// Maps a number to a repeatable scattered value from 0 up to 1.
float Hash(float n) {
    float p = Fract(n * 0.1031f);
    p *= p + 33.33f;
    p *= p + p;
    return Fract(p);
}

// Blends the hashes of the two neighbouring integers. The cubic weight has zero slope at both
// ends, so bumps join without a kink: f = 0.25 gives u = 0.15625.
float Noise(float x) {
    float i = std::floor(x), f = x - i;
    float u = f * f * (3.f - 2.f * f);
    return LerpUnclamped(Hash(i), Hash(i + 1.f), u);
}

// Folds the noise about its middle: 0.5 becomes a sharp crest of 1, while 0 and 1 both drop to 0.
float Ridge(float x) { return 1.f - std::abs(2.f * Noise(x) - 1.f); }

// The silhouette's height at `x` (in bumps), 0 to 1.
float Shape(SkyLayerShape shape, float x) {
    switch (shape) {
    case SkyLayerShape::Skyline: {
        // Flooring gives flat roofs with upright sides, three cells to a bump.
        float cell = std::floor(x * 3.f);
        float h = 0.25f + 0.75f * Hash(cell + 3.7f);
        // A second hash lowers about a fifth of the cells, so 0.8 becomes 0.28 and the roof line
        // gets gaps.
        return Hash(cell * 1.7f + 1.3f) < 0.2f ? h * 0.35f : h;
    }
    case SkyLayerShape::Peaks: return 0.7f * Ridge(x) + 0.3f * Ridge(x * 2.1f + 5.f);
    case SkyLayerShape::Hills: break;
    }
    // The two weights add up to 1, which keeps the height within 0 to 1.
    return 0.65f * Noise(x) + 0.35f * Noise(x * 2.3f + 17.f);
}

float SmoothStep(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.f, 1.f);
    return t * t * (3.f - 2.f * t);
}

SkyLayerShape ShapeOf(const Material& sky, std::string_view property) {
    // Rounds before clamping, so 1.6 and 7 both give Peaks, and a missing property gives Hills.
    return static_cast<SkyLayerShape>(std::clamp(static_cast<int>(std::lround(sky.FloatOr(property, 0.f))), 0, 2));
}

} // namespace

SkyLook SkyLook::Of(const Material& sky) {
    using namespace ShaderProperty;
    SkyLook look;
    look.top = sky.ColorOr(kTopColor, Color(1.f));
    look.horizon = sky.ColorOr(kHorizonColor, Color(1.f));
    look.bottom = sky.ColorOr(kBottomColor, Color(1.f));
    // With a zero or negative exponent, pow at the horizon would give 1 or infinity instead of 0.
    look.exponent = std::max(sky.FloatOr(kExponent, 1.f), 1e-3f);
    look.layers = {sky.ColorOr(kCloudColor, Color(0.f)), sky.ColorOr(kFarColor, Color(0.f)), sky.ColorOr(kMidColor, Color(0.f)),
                   sky.ColorOr(kNearColor, Color(0.f))};
    look.shapes = {ShapeOf(sky, kFarShape), ShapeOf(sky, kMidShape), ShapeOf(sky, kNearShape)};
    look.ground = sky.FloatOr(kGround, -4.f);
    return look;
}

Color SkyColor(const SkyLook& sky, Vec3 direction, Vec3 eye) {
    Vec3 dir = glm::normalize(direction);
    float h = dir.y;
    Vec3 color = h >= 0.f ? glm::mix(Vec3(sky.horizon), Vec3(sky.top), std::pow(h, sky.exponent))
                          : glm::mix(Vec3(sky.horizon), Vec3(sky.bottom), std::pow(-h, sky.exponent));
    // The layers stand towards +z, so a ray running parallel to them or away cannot meet them;
    // this also keeps the division by dir.z finite.
    if (dir.z <= 1e-4f) return Color(color, 1.f);
    for (int i = 0; i < 4; ++i) {
        const Color& layer = sky.layers[static_cast<std::size_t>(i)];
        if (layer.w <= 0.f) continue;
        const SkyLayerPlace& place = kSkyLayerPlaces[static_cast<std::size_t>(i)];
        // Stretches the ray until its z part equals the layer's distance: dir.z 0.5 and distance
        // 90 give t = 180. The distance counts from the eye, so eye.z plays no part.
        float t = place.distance / dir.z;
        float x = eye.x + dir.x * t, y = eye.y + dir.y * t;
        float edge = t * 0.002f;   // about a pixel's height on the layer's plane
        float cover;
        if (i == 0) {
            // Puffs: a flat base, a bumpy top, gaps of clear sky between them.
            float centre = sky.ground + place.base + 0.5f * place.height * Noise(x / (place.width * 3.f) + 11.f);
            // Noise below 0.4 gives no thickness, which opens the gaps; above 0.75 the puff has
            // its full height.
            float thickness = place.height * SmoothStep(0.4f, 0.75f, Noise(x / place.width + 3.f));
            float top = centre + thickness * (0.35f + 0.65f * Noise(x / (place.width * 0.22f) + 5.f));
            float bottom = centre - thickness * 0.2f;
            cover = (1.f - SmoothStep(top - edge, top + edge, y)) * SmoothStep(bottom - edge, bottom + edge, y);
        } else {
            float top = sky.ground + place.base + place.height * Shape(sky.shapes[static_cast<std::size_t>(i - 1)], x / place.width);
            cover = 1.f - SmoothStep(top - edge, top + edge, y);
        }
        color = glm::mix(color, Vec3(layer), cover * std::min(layer.w, 1.f));
    }
    return Color(color, 1.f);
}

std::string SkyLayerGlsl() {
    std::string s = "const vec4 kLayerPlace[4] = vec4[4](";
    for (std::size_t i = 0; i < kSkyLayerPlaces.size(); ++i) {
        const SkyLayerPlace& p = kSkyLayerPlaces[i];
        s += fmt::format("{}vec4({:.6f}, {:.6f}, {:.6f}, {:.6f})", i ? ", " : "", p.distance, p.base, p.height, p.width);
    }
    return s + ");\n";
}

} // namespace kb
