/*
 * Keeps the screen at least 1x1: the constructor raises bad sizes to 1, while SetScreenSize
 * rejects them and changes nothing.
 */
#include "engine/renderer/renderer.h"

#include "engine/core/log.h"

namespace kb {

Renderer::Renderer(int width, int height) : width_(width > 0 ? width : 1), height_(height > 0 ? height : 1) {}

bool Renderer::SetScreenSize(int width, int height) {
    if (width < 1 || height < 1) {
        Log::Error("renderer: screen size {}x{} is not valid", width, height);
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

} // namespace kb
