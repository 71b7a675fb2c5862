#pragma once
// The game screen as an offscreen image: frames are drawn into a
// multisampled colour + depth framebuffer, resolved into a plain colour
// framebuffer that screenshots read and that is blitted, letterboxed, into
// the window. Drawing offscreen also makes hidden test windows reliable,
// since a hidden window's own back buffer may hold nothing.
#include "engine/renderer/gl_api.h"

#include <cstdint>
#include <vector>

namespace kb {

class GlScreenTarget {
public:
    GlScreenTarget() = default;
    ~GlScreenTarget();
    GlScreenTarget(const GlScreenTarget&) = delete;
    GlScreenTarget& operator=(const GlScreenTarget&) = delete;

    /// (Re)creates the framebuffers; samples above the driver's limit are
    /// lowered to it. False with an error line when a framebuffer is incomplete.
    bool Create(int width, int height, int samples);
    void BindForDrawing() const;
    /// Copies the multisampled image into the resolved one.
    void Resolve() const;
    /// The resolved image, RGBA8 rows bottom-up.
    std::vector<uint8_t> ReadPixels() const;
    /// Blits the resolved image into `x, y, w, h` of the default framebuffer.
    void BlitToWindow(int drawableWidth, int drawableHeight, int x, int y, int w, int h) const;
    int Width() const { return width_; }
    int Height() const { return height_; }
    int Samples() const { return samples_; }

private:
    void Release();

    GLuint drawFramebuffer_ = 0;
    GLuint drawColor_ = 0;
    GLuint drawDepth_ = 0;
    GLuint resolveFramebuffer_ = 0;
    GLuint resolveColor_ = 0;
    int width_ = 0;
    int height_ = 0;
    int samples_ = 0;
};

} // namespace kb
