#pragma once
// The shared materials file (content/materials.yaml): one entry per
// material, keyed by the name scene files use. Every key of an entry is
// optional; the shader kind's own defaults fill the rest (material.h).
//
//   floor:
//     shader: Lit                 # Unlit, Lit, SkyGradient, ParticleAdditive, ParticleAlpha
//     colors: { _Color: "#4a6fa5", _EmissionColor: [0.6, 0, 0, 1] }
//     floats: { _Glossiness: 0.2 }
//     keywords: [_EMISSION]
//     renderQueue: 2000           # default: the shader kind's own queue
//
// Colours, floats and keywords are only those the shader kind reads
// (ShaderReadsOf, material.h), colour channels within 0..1 and floats within
// the kind's bounds. The loader reads the file at start-up into the run's
// MaterialLibrary; faults are reported as file:line:column like every other
// content file.
#include "engine/content/diagnostics.h"
#include "engine/renderer/material_settings.h"

#include <filesystem>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

namespace kb {

class MaterialFile {
public:
    /// Reads the materials in `text`; faulty entries go to `out` and are
    /// left out (into `faulted`, as far as they were read, when given), the
    /// others are kept in file order.
    static std::vector<MaterialSettings> Read(std::string_view text, const std::string& file, Diagnostics& out,
                                              std::vector<MaterialSettings>* faulted = nullptr);
    /// Reads `path`; a missing file is no fault (no materials).
    static std::vector<MaterialSettings> Load(const std::filesystem::path& path, Diagnostics& out,
                                              std::vector<MaterialSettings>* faulted = nullptr);
    /// The materials' names, sorted, for the loader's checks; with `only`,
    /// those of that shader alone.
    static std::vector<std::string> Names(const std::vector<MaterialSettings>& materials, std::optional<ShaderKind> only = {});
};

} // namespace kb
