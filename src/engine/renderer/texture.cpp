/*
 * Keeps an image in a tightly packed buffer of width times height times bytes per pixel. Write and
 * Resize preserve that size rule and raise the version once the pixels have changed. A write
 * wholly outside the image or a resize to the current size returns early, so the version stays
 * put.
 */
#include "engine/renderer/texture.h"

#include <algorithm>
#include <cstring>

namespace kb {

// Counts from 1, so 0 is not the id of a new texture.
uint64_t Texture::NextId() {
    static uint64_t next = 0;
    return ++next;
}

// The buffer's size is computed from format_, width_ and height_, so those members must stay
// declared before pixels_.
Texture::Texture(TextureFormat format, int width, int height)
    : id_(NextId()), format_(format), width_(std::max(width, 1)), height_(std::max(height, 1)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * static_cast<std::size_t>(BytesPerPixel())) {}

Texture::Texture(TextureFormat format, int width, int height, std::vector<uint8_t> pixels) : Texture(format, width, height) {
    if (pixels.size() == pixels_.size()) pixels_ = std::move(pixels);
}

void Texture::Write(int x, int y, int w, int h, const uint8_t* src, int srcPitch) {
    const int bpp = BytesPerPixel();
    // Clips the block to the image: x = -2 with w = 5 leaves columns 0 to 2, and the source
    // pointer then skips two pixels in each row.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
    if (x0 >= x1 || y0 >= y1) return;
    for (int row = y0; row < y1; ++row) {
        const uint8_t* from = src + static_cast<std::ptrdiff_t>(row - y) * srcPitch + static_cast<std::ptrdiff_t>(x0 - x) * bpp;
        uint8_t* to = pixels_.data() + (static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x0)) * static_cast<std::size_t>(bpp);
        std::memcpy(to, from, static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(bpp));
    }
    ++version_;
}

void Texture::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == width_ && height == height_) return;
    const std::size_t bpp = static_cast<std::size_t>(BytesPerPixel());
    std::vector<uint8_t> resized(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * bpp);
    const std::size_t rowBytes = static_cast<std::size_t>(std::min(width, width_)) * bpp;
    // Rows go one at a time because the stride changes with the width. Pixels outside the old
    // image stay zero.
    for (int row = 0; row < std::min(height, height_); ++row)
        std::memcpy(resized.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width) * bpp,
                    pixels_.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(width_) * bpp, rowBytes);
    pixels_ = std::move(resized);
    width_ = width;
    height_ = height;
    ++version_;
}

} // namespace kb
