#pragma once
// The directional light's depth map: a square depth texture with hardware
// comparison, so the lit shader's sampler2DShadow returns filtered 0..1
// visibility. Outside the map everything counts as lit.
#include "engine/renderer/gl_api.h"

namespace kb {

class GlShadowMap {
public:
    GlShadowMap() = default;
    ~GlShadowMap();
    GlShadowMap(const GlShadowMap&) = delete;
    GlShadowMap& operator=(const GlShadowMap&) = delete;

    bool Create(int size);
    /// Binds the map as the render target, cleared to the far depth.
    void BeginPass() const;
    void BindTexture(GLenum unit) const;
    int Size() const { return size_; }

private:
    GLuint texture_ = 0;
    GLuint framebuffer_ = 0;
    int size_ = 0;
};

} // namespace kb
