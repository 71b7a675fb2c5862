/*
 * Makes a depth texture and a framebuffer that writes to it, so depth drawn from the light's side
 * in one pass can be compared against in a later one. Create comes first; BeginPass then leaves
 * the framebuffer bound for the shadow draws, and BindTexture offers the result to a sampler. The
 * caller must bind its own framebuffer and viewport after the shadow pass.
 */
#include "engine/renderer/gl_shadow_map.h"

#include "engine/core/log.h"

namespace kb {

GlShadowMap::~GlShadowMap() {
    if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) glDeleteTextures(1, &texture_);
}

bool GlShadowMap::Create(int size) {
    size_ = size;
    glGenTextures(1, &texture_);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
    // With comparison on, linear filtering blends the results of neighbouring comparisons, not the
    // depths, which softens shadow edges.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
#ifdef GL_CLAMP_TO_BORDER
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
    // 1 is the farthest depth, so a point outside the map passes the comparison and counts as lit.
    const float border[4] = {1.f, 1.f, 1.f, 1.f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border);
#else
    // OpenGL ES 3.0 has no border colour: past the map's edge its edge texels
    // answer, which the cleared (far) margin of the map keeps lit.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
#endif
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    // A point is lit when its depth is less than or equal to the stored one, meaning nothing
    // nearer the light covers it.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture_, 0);
    const GLenum none = GL_NONE;
    // No colour is attached, so colour output and reading are turned off; on desktop GL 3.3 a draw
    // buffer that names a missing attachment makes the framebuffer incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (!complete) Log::Error("renderer: the {}x{} shadow map framebuffer is incomplete", size, size);
    return complete;
}

void GlShadowMap::BeginPass() const {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, size_, size_);
    // The clear obeys the depth write mask, so depth writes must be on by now or the old map
    // remains.
    glClear(GL_DEPTH_BUFFER_BIT);
}

// Takes an enum such as GL_TEXTURE0, not a plain index, and leaves that unit active.
void GlShadowMap::BindTexture(GLenum unit) const {
    glActiveTexture(unit);
    glBindTexture(GL_TEXTURE_2D, texture_);
}

} // namespace kb
