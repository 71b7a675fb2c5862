#pragma once
// A small picture drawn on the processor, for the tools' charts: filled
// rectangles and text, with the game's own fonts (FontLibrary) and PNG
// writer. Colours are 0xRRGGBB; rows are kept top row first.
#include <cstdint>
#include <string>
#include <vector>

namespace kb {

class GlyphAtlas;

class Raster {
public:
    Raster(int width, int height, uint32_t background);

    int Width() const { return width_; }
    int Height() const { return height_; }
    /// The colour at (x, y), 0xRRGGBB.
    uint32_t At(int x, int y) const;

    /// Fills [x0, x1) × [y0, y1) with `color` over what is there, `alpha` 0–1.
    void Fill(int x0, int y0, int x1, int y1, uint32_t color, float alpha = 1.f);
    /// A line `thickness` pixels wide from (x0, y0) to (x1, y1).
    void Line(int x0, int y0, int x1, int y1, uint32_t color, int thickness = 1);
    /// Draws UTF-8 `text` with its baseline at `y`, starting at `x`; returns its width.
    int Text(GlyphAtlas& font, int pixelSize, int x, int y, const std::string& text, uint32_t color);
    /// The width `text` would take.
    static int TextWidth(GlyphAtlas& font, int pixelSize, const std::string& text);

    /// Writes the picture to a PNG file; false, with one error line, when it cannot be written.
    bool WritePng(const std::string& path) const;

private:
    void Blend(int x, int y, uint32_t color, float alpha);

    int width_, height_;
    std::vector<uint8_t> rgb_;
};

} // namespace kb
