#pragma once
// A mesh on the GPU: vertex and index buffers in a vertex array whose
// attributes 0, 1 and 9 are position, normal and colour, and 2..8 carry the per-instance model and normal matrices (see
// GlInstance). Those attributes either stream from an instance buffer, one
// set per instance, or are left as constant attributes set per draw.
#include "engine/mesh/mesh.h"

#include "engine/renderer/gl_api.h"

namespace kb {

/// The per-instance attributes of the surface and shadow shaders.
struct GlInstance {
    float model[16];    ///< column-major object-to-world matrix
    float normal[12];   ///< normal matrix as three vec4 columns (w unused)
};

inline constexpr GLuint kInstanceFirstAttribute = 2;
inline constexpr GLuint kInstanceAttributeCount = 7;
inline constexpr GLuint kColorAttribute = 9;

class GlMesh {
public:
    GlMesh() = default;
    ~GlMesh();
    GlMesh(const GlMesh&) = delete;
    GlMesh& operator=(const GlMesh&) = delete;
    GlMesh(GlMesh&& other) noexcept;
    GlMesh& operator=(GlMesh&& other) noexcept;

    void Upload(const Mesh& mesh);
    /// Binds the vertex array; with `instanceBuffer` the instance attributes
    /// stream from it starting at `byteOffset`, without it they are constant.
    void Bind(GLuint instanceBuffer, std::size_t byteOffset);
    GLsizei IndexCount() const { return indexCount_; }
    Vec3 Centre() const { return centre_; }
    Vec3 HalfExtent() const { return halfExtent_; }

private:
    void Release();

    GLuint vao_ = 0;
    GLuint vertexBuffer_ = 0;
    GLuint indexBuffer_ = 0;
    GLsizei indexCount_ = 0;
    bool streaming_ = false;
    Vec3 centre_{0.f};
    Vec3 halfExtent_{0.f};
};

/// Sets the constant instance attributes for one non-instanced draw.
void SetConstantInstance(const GlInstance& instance);

} // namespace kb
