/*
 * Draws into a packed buffer of three bytes a pixel. Line stamps squares through Fill, and Fill
 * and Text both end in Blend, which drops pixels outside the picture, so shapes may hang over its
 * edges. Drawing order matters, as each call mixes over what is already there.
 */
#include "solve/raster.h"

#include "engine/renderer/png_file.h"
#include "engine/ui/glyph_atlas.h"
#include "engine/util/utf8.h"

#include <algorithm>
#include <cmath>

namespace kb {

// Sizes below 1 become 1, so the buffer is never empty; it is sized from the clamped members,
// which are declared before it.
Raster::Raster(int width, int height, uint32_t background)
    : width_(std::max(1, width)), height_(std::max(1, height)), rgb_(size_t(width_) * size_t(height_) * 3) {
    Fill(0, 0, width_, height_, background);
}

// Unlike Blend, this does not check its position: x and y must lie inside the picture.
uint32_t Raster::At(int x, int y) const {
    const uint8_t* p = &rgb_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

void Raster::Blend(int x, int y, uint32_t color, float alpha) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || alpha <= 0.f) return;
    uint8_t* p = &rgb_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
    const float a = std::min(alpha, 1.f);
    for (int c = 0; c < 3; ++c) {
        const float to = float((color >> (16 - 8 * c)) & 0xff);
        // Rounded, not cut off: 0 towards 255 at alpha 0.5 gives 127.5, stored as 128.
        p[c] = uint8_t(std::lround(float(p[c]) + (to - float(p[c])) * a));
    }
}

void Raster::Fill(int x0, int y0, int x1, int y1, uint32_t color, float alpha) {
    for (int y = std::max(0, y0); y < std::min(height_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(width_, x1); ++x) Blend(x, y, color, alpha);
}

void Raster::Line(int x0, int y0, int x1, int y1, uint32_t color, int thickness) {
    // One step per pixel of the longer axis leaves no gaps; the 1 avoids dividing by zero when
    // both ends coincide.
    const int steps = std::max({std::abs(x1 - x0), std::abs(y1 - y0), 1});
    // Thickness 3 spans -1 to 1; an even 2 spans 0 to 1, the extra pixel going right and down.
    const int lo = -(thickness - 1) / 2, hi = thickness / 2;
    for (int i = 0; i <= steps; ++i) {
        const int x = x0 + int(std::lround(float(x1 - x0) * float(i) / float(steps)));
        const int y = y0 + int(std::lround(float(y1 - y0) * float(i) / float(steps)));
        Fill(x + lo, y + lo, x + hi + 1, y + hi + 1, color);
    }
}

int Raster::Text(GlyphAtlas& font, int pixelSize, int x, int y, const std::string& text, uint32_t color) {
    // The pen keeps its fraction and is rounded only to place a glyph: advances of 7.4 from 0 put
    // glyphs at 0, 7 and 15.
    float pen = float(x);
    for (char32_t code : DecodeUtf8(text)) {
        const Glyph glyph = font.Get(code, pixelSize); // a copy: a later glyph may grow the atlas
        const Texture& atlas = *font.GetTexture();
        const int left = int(std::lround(pen)) + glyph.left, top = y - glyph.top;
        for (int row = 0; row < glyph.height; ++row)
            for (int col = 0; col < glyph.width; ++col) {
                const uint8_t a = atlas.Pixels()[size_t(glyph.y + row) * size_t(atlas.Width()) + size_t(glyph.x + col)];
                Blend(left + col, top + row, color, float(a) / 255.f);
            }
        pen += glyph.advance;
    }
    return int(std::lround(pen)) - x;
}

int Raster::TextWidth(GlyphAtlas& font, int pixelSize, const std::string& text) {
    float pen = 0.f;
    for (char32_t code : DecodeUtf8(text)) pen += font.Get(code, pixelSize).advance;
    return int(std::lround(pen));
}

bool Raster::WritePng(const std::string& path) const {
    // The writer takes rows bottom-up, as GL reads them.
    std::vector<uint8_t> rgba(size_t(width_) * size_t(height_) * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const uint8_t* from = &rgb_[(size_t(y) * size_t(width_) + size_t(x)) * 3];
            // Flips the rows: in a picture 4 high, row 0 goes to row 3.
            uint8_t* to = &rgba[(size_t(height_ - 1 - y) * size_t(width_) + size_t(x)) * 4];
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
            to[3] = 255;
        }
    return WritePngFile(path, width_, height_, rgba);
}

} // namespace kb
