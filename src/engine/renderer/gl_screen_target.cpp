/*
 * Owns two framebuffers: one to draw the frame into and one that holds the finished single-sample
 * image. Create must succeed first; a frame then goes through BindForDrawing, the draw calls and
 * Resolve, and after that ReadPixels or BlitToWindow can use the image. Both of those read the
 * resolve framebuffer, so without a new Resolve they see the previous image. The methods need a
 * current GL context and change the framebuffer bindings, so a caller must bind its own target
 * again afterwards.
 */
#include "engine/renderer/gl_screen_target.h"

#include "engine/core/log.h"

#include <algorithm>

namespace kb {

GlScreenTarget::~GlScreenTarget() { Release(); }

// Zeroing the names lets this run again after a failed Create, or from the destructor, without
// deleting anything twice.
void GlScreenTarget::Release() {
    if (drawFramebuffer_) glDeleteFramebuffers(1, &drawFramebuffer_);
    if (resolveFramebuffer_) glDeleteFramebuffers(1, &resolveFramebuffer_);
    GLuint buffers[] = {drawColor_, drawDepth_, resolveColor_};
    for (GLuint b : buffers) {
        if (b) glDeleteRenderbuffers(1, &b);
    }
    drawFramebuffer_ = resolveFramebuffer_ = drawColor_ = drawDepth_ = resolveColor_ = 0;
}

bool GlScreenTarget::Create(int width, int height, int samples) {
    Release();
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    width_ = width;
    height_ = height;
    // A request for 8 samples with a limit of 4 gives 4; a negative one gives 0, which allocates
    // plain storage without multisampling.
    samples_ = std::clamp(samples, 0, static_cast<int>(maxSamples));

    glGenRenderbuffers(1, &drawColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, drawColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &drawDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, drawDepth_);
    // Depth takes the same sample count as colour, since attachments with different counts make
    // the framebuffer incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_DEPTH_COMPONENT24, width, height);
    glGenFramebuffers(1, &drawFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, drawColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, drawDepth_);
    // The result is kept here because the status call looks at the bound framebuffer, and the
    // resolve framebuffer is bound next.
    bool drawComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;

    glGenRenderbuffers(1, &resolveColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolveColor_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glGenFramebuffers(1, &resolveFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolveFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor_);
    bool resolveComplete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    if (!drawComplete || !resolveComplete) {
        Log::Error("renderer: the {}x{} screen framebuffer ({} samples) is incomplete", width, height, samples_);
        Release();
        return false;
    }
    return true;
}

void GlScreenTarget::BindForDrawing() const {
    glBindFramebuffer(GL_FRAMEBUFFER, drawFramebuffer_);
    glViewport(0, 0, width_, height_);
}

void GlScreenTarget::Resolve() const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, drawFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFramebuffer_);
    // Source and destination rectangles are the same because a multisampled source can't be scaled
    // in a blit.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

std::vector<uint8_t> GlScreenTarget::ReadPixels() const {
    // The cast comes first so that the whole product is computed in size_t rather than int.
    std::vector<uint8_t> pixels(static_cast<std::size_t>(width_) * height_ * 4);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
    // An alignment of 1 packs rows without padding, matching the width * 4 bytes per row allocated
    // above. The setting stays in force after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    return pixels;
}

void GlScreenTarget::BlitToWindow(int drawableWidth, int drawableHeight, int x, int y, int w, int h) const {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    // Scissoring would limit both the clear and the blit, leaving old pixels in the bars. It is
    // still off on return.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0.f, 0.f, 0.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFramebuffer_);
    // Linear filtering smooths the change of size. A 1600x900 image in a 1280x1024 window could
    // use x 0, y 152, w 1280, h 720, leaving black bars of 152 pixels above and below.
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + w, y + h, GL_COLOR_BUFFER_BIT, GL_LINEAR);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

} // namespace kb
