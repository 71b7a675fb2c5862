#pragma once
// Models in binary glTF 2.0 (.glb), read with tinygltf into one Mesh.
//
// Every triangle primitive of the meshes placed by the default scene's
// nodes (or of every mesh when the file has no scene) goes in at its node's
// transform. POSITION and NORMAL are needed; COLOR_0 (floats, or normalised
// bytes or shorts) becomes the vertex colour, white without it. glTF is
// right-handed with +z towards the viewer, the game left-handed with +z into
// the screen, so z is flipped; Mesh::AddTriangle then winds each triangle
// to face along its normals. Textures, materials and animations are not
// read: a model's look is its vertex colours times the content's material.
//
// Every fault is one line naming what is wrong (a bad header, an accessor
// reaching past its buffer, an index past the vertices, too many vertices),
// never a crash: these files come from the content folder.
#include "engine/mesh/mesh.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace kb {

class GlbFile {
public:
    /// The most vertices one model may have: what a phone draws many of.
    static constexpr std::size_t kMaxVertices = 65536;

    struct Result {
        std::optional<Mesh> mesh;   ///< set when the file reads
        std::string fault;          ///< why it does not, otherwise
    };

    static Result Read(std::span<const uint8_t> bytes);
    static Result Load(const std::filesystem::path& path);
};

} // namespace kb
