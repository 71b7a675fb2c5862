#pragma once
// Global ambient light: a flat colour, a three-colour gradient by the
// surface normal (sky above, equator at the horizon, ground below), or the
// gradient of the frame's sky material.
#include "engine/renderer/color.h"

namespace kb {

class Material;

enum class AmbientMode { Skybox = 0, Trilight = 1, Flat = 3, Custom = 4 };

struct AmbientSettings {
    AmbientMode mode = AmbientMode::Skybox;
    Color skyColor{0.21f, 0.23f, 0.26f, 1.f};       ///< also the flat colour
    Color equatorColor{0.11f, 0.12f, 0.13f, 1.f};
    Color groundColor{0.05f, 0.04f, 0.03f, 1.f};
    float intensity = 1.f;
};

/// The three colours the lit shader blends by normal: for Flat (and Custom,
/// which has no source of its own here) all three are the sky colour; for
/// Skybox they come from the sky material's gradient when there is one,
/// else from the trilight colours. Intensity is applied.
struct AmbientColors {
    Color sky, equator, ground;
};
AmbientColors ResolveAmbient(const AmbientSettings& ambient, const Material* skyMaterial);

} // namespace kb
