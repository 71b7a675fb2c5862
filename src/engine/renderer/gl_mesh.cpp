/*
 * Owns the GL objects of one mesh and switches its instance attributes between a buffer and
 * constant values. Upload fills the buffers and records the vertex layout; Bind then prepares the
 * vertex array for a draw. Without an instance buffer, SetConstantInstance must supply the
 * matrices before the draw. A GL context has to be current for uploading, binding and releasing.
 */
#include "engine/renderer/gl_mesh.h"

#include <cstdint>
#include <utility>

namespace kb {

GlMesh::~GlMesh() { Release(); }

// The source's names become 0, so its destructor deletes nothing and each GL object keeps a single
// owner.
GlMesh::GlMesh(GlMesh&& other) noexcept
    : vao_(std::exchange(other.vao_, 0)), vertexBuffer_(std::exchange(other.vertexBuffer_, 0)),
      indexBuffer_(std::exchange(other.indexBuffer_, 0)), indexCount_(other.indexCount_), streaming_(other.streaming_),
      centre_(other.centre_), halfExtent_(other.halfExtent_) {}

GlMesh& GlMesh::operator=(GlMesh&& other) noexcept {
    if (this != &other) {
        Release();
        vao_ = std::exchange(other.vao_, 0);
        vertexBuffer_ = std::exchange(other.vertexBuffer_, 0);
        indexBuffer_ = std::exchange(other.indexBuffer_, 0);
        indexCount_ = other.indexCount_;
        streaming_ = other.streaming_;
        centre_ = other.centre_;
        halfExtent_ = other.halfExtent_;
    }
    return *this;
}

// Zeroing the names makes a second call harmless, which Upload and move assignment rely on when
// they release before refilling.
void GlMesh::Release() {
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    vao_ = vertexBuffer_ = indexBuffer_ = 0;
}

void GlMesh::Upload(const Mesh& mesh) {
    Release();
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &indexBuffer_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Vertices().size() * sizeof(MeshVertex)),
                 mesh.Vertices().data(), GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(kColorAttribute);
    glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, color)));
    // A divisor of 1 advances these attributes once per instance instead of once per vertex. Their
    // arrays stay disabled until Bind gets an instance buffer.
    for (GLuint i = 0; i < kInstanceAttributeCount; ++i) glVertexAttribDivisor(kInstanceFirstAttribute + i, 1);
    // The vertex array records the index buffer binding, so this must happen while vao_ is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.Indices().size() * sizeof(uint32_t)),
                 mesh.Indices().data(), GL_STATIC_DRAW);
    glBindVertexArray(0);
    indexCount_ = static_cast<GLsizei>(mesh.Indices().size());
    // The new vertex array has its instance arrays disabled, and streaming_ has to agree with that
    // or Bind would skip enabling them.
    streaming_ = false;
    centre_ = (mesh.BoundsMin() + mesh.BoundsMax()) * 0.5f;
    halfExtent_ = (mesh.BoundsMax() - mesh.BoundsMin()) * 0.5f;
}

void GlMesh::Bind(GLuint instanceBuffer, std::size_t byteOffset) {
    glBindVertexArray(vao_);
    bool stream = instanceBuffer != 0;
    if (stream) {
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer);
        for (GLuint i = 0; i < kInstanceAttributeCount; ++i) {
            GLuint location = kInstanceFirstAttribute + i;
            bool modelColumn = i < 4;
            // Columns are 16 bytes apart, and the normals follow the 64 bytes of the model matrix.
            // For i = 5 the offset is byteOffset + 64 + 16, the second normal column.
            std::size_t offset = byteOffset + (modelColumn ? offsetof(GlInstance, model) + i * 16
                                                           : offsetof(GlInstance, normal) + (i - 4) * 16);
            if (!streaming_) glEnableVertexAttribArray(location);
            // The pointers are set again at every streaming bind because each run starts at
            // another offset in the buffer.
            glVertexAttribPointer(location, modelColumn ? 4 : 3, GL_FLOAT, GL_FALSE, sizeof(GlInstance),
                                  reinterpret_cast<const void*>(offset));
        }
    } else if (streaming_) {
        for (GLuint i = 0; i < kInstanceAttributeCount; ++i) glDisableVertexAttribArray(kInstanceFirstAttribute + i);
    }
    streaming_ = stream;
}

void SetConstantInstance(const GlInstance& instance) {
    for (GLuint i = 0; i < 4; ++i) glVertexAttrib4fv(kInstanceFirstAttribute + i, instance.model + 4 * i);
    for (GLuint i = 0; i < 3; ++i) glVertexAttrib3fv(kInstanceFirstAttribute + 4 + i, instance.normal + 4 * i);
}

} // namespace kb
