#pragma once
// Places the glyphs of a text in a box, in pixels: lines broken at '\n'
// and, with wrapping on, before a word that would cross the right edge (a
// word wider than the box stays whole on its own line); each line aligned
// left, centred or right; the block of lines aligned to the top, middle or
// bottom by the font's ascender and descender. Pen positions are whole
// pixels so glyphs land on the pixel grid.
#include "engine/math/rotation.h"

#include <string_view>
#include <vector>

namespace kb {

class GlyphAtlas;

enum class TextAlignment {
    UpperLeft, UpperCenter, UpperRight,
    MiddleLeft, MiddleCenter, MiddleRight,
    LowerLeft, LowerCenter, LowerRight,
};

struct TextStyle {
    int pixelSize = 16;
    TextAlignment alignment = TextAlignment::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.f;   ///< times the font's line height
};

/// One glyph's bitmap on the screen and in the atlas.
struct PlacedGlyph {
    Vec2 min{0.f}, max{0.f};   ///< pixels from the box's lower-left corner
    int atlasX = 0, atlasY = 0, atlasWidth = 0, atlasHeight = 0;
};

class TextLayout {
public:
    /// Lays out `text` in a box of `boxSize` pixels; `out` is replaced.
    static void Build(GlyphAtlas& atlas, std::u32string_view text, const TextStyle& style, Vec2 boxSize,
                      std::vector<PlacedGlyph>& out);
};

} // namespace kb
