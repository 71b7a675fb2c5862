#pragma once
// A shared material as content describes it: plain data, defaults here.
// The content loader reads one from each entry of content/materials.yaml
// (material_file.h), for example
//
//   red_glow:
//     shader: Lit                 # Unlit, Lit, SkyGradient, ParticleAdditive, ParticleAlpha
//     colors: { _Color: [1, 0.2, 0.2, 1], _EmissionColor: [0.6, 0, 0, 1] }
//     floats: { _Glossiness: 0.5 }
//     keywords: [_EMISSION]
//     renderQueue: 2000           # optional
//
// and hand it to MaterialLibrary::Add. Properties listed here are set over
// the defaults the shader kind starts with (see material.h).
#include "engine/renderer/material.h"

#include <string>
#include <vector>

namespace kb {

struct MaterialSettings {
    struct ColorProperty {
        std::string name;
        Color value{1.f};
    };
    struct FloatProperty {
        std::string name;
        float value = 0.f;
    };

    std::string name;                    ///< the key scene files use; required
    ShaderKind shader = ShaderKind::Lit;
    std::vector<ColorProperty> colors{};
    std::vector<FloatProperty> floats{};
    std::vector<std::string> keywords{}; ///< enabled keywords, e.g. "_EMISSION"
    int renderQueue = -1;                ///< -1: the shader kind's own queue
};

} // namespace kb
