/*
 * Turns a string into placed glyph bitmaps in two passes. BreakLines cuts the text into index
 * ranges, summing advances and kerning from the atlas to see where a wrapped line must end. Build
 * then derives the first baseline from the font metrics and the line count, and runs a pen along
 * each range, emitting one PlacedGlyph per character that has a bitmap. y grows upwards, so lines
 * step down by subtraction.
 */
#include "engine/ui/text_layout.h"

#include "engine/ui/glyph_atlas.h"

#include <cmath>

namespace kb {

namespace {

struct Line {
    size_t begin, end;   ///< characters, trailing spaces excluded
};

float Advance(GlyphAtlas& atlas, std::u32string_view text, size_t i, int px) {
    float a = atlas.Get(text[i], px).advance;
    if (i + 1 < text.size()) a += atlas.Kerning(text[i], text[i + 1], px);
    return a;
}

float LineWidth(GlyphAtlas& atlas, std::u32string_view text, const Line& line, int px) {
    float width = 0.f;
    // The last character counts without kerning, since whatever follows it in the text is not
    // drawn on this line.
    for (size_t i = line.begin; i < line.end; ++i) width += i + 1 < line.end ? Advance(atlas, text, i, px) : atlas.Get(text[i], px).advance;
    return width;
}

size_t TrimEnd(std::u32string_view text, size_t begin, size_t end) {
    while (end > begin && text[end - 1] == U' ') --end;
    return end;
}

void BreakLines(GlyphAtlas& atlas, std::u32string_view text, const TextStyle& style, float boxWidth, std::vector<Line>& lines) {
    size_t start = 0;
    // With <=, an empty text gives one empty line and a final newline adds another, so Build can
    // take lines.size() - 1 without wrapping below zero.
    while (start <= text.size()) {
        size_t end = text.find(U'\n', start);
        if (end == std::u32string_view::npos) end = text.size();
        if (!style.wrap) {
            lines.push_back({start, TrimEnd(text, start, end)});
        } else {
            // Greedy: take words while the line still fits.
            size_t lineStart = start, lastBreak = start;
            float width = 0.f;
            for (size_t i = start; i < end; ++i) {
                if (text[i] == U' ') lastBreak = i;
                width += Advance(atlas, text, i, style.pixelSize);
                // Spaces may overhang the edge. With no space since lineStart, lastBreak is not
                // past it and the word runs on whole.
                if (width > boxWidth && text[i] != U' ' && lastBreak > lineStart) {
                    lines.push_back({lineStart, TrimEnd(text, lineStart, lastBreak)});
                    lineStart = lastBreak + 1;
                    while (lineStart < end && text[lineStart] == U' ') ++lineStart;
                    width = 0.f;
                    // The scan has already passed these characters, so their width is summed again
                    // for the new line.
                    for (size_t k = lineStart; k <= i; ++k) width += Advance(atlas, text, k, style.pixelSize);
                    lastBreak = lineStart;
                }
            }
            lines.push_back({lineStart, TrimEnd(text, lineStart, end)});
        }
        start = end + 1;
    }
}

} // namespace

void TextLayout::Build(GlyphAtlas& atlas, std::u32string_view text, const TextStyle& style, Vec2 boxSize, std::vector<PlacedGlyph>& out) {
    out.clear();
    const int px = style.pixelSize;
    std::vector<Line> lines;
    BreakLines(atlas, text, style, boxSize.x, lines);

    const FontMetrics m = atlas.Metrics(px);
    const float lineHeight = m.lineHeight * style.lineSpacing;
    const float blockHeight = m.ascender - m.descender + lineHeight * static_cast<float>(lines.size() - 1);
    // The alignments run in rows of three: LowerCenter is 7, so column 1 and row 2.
    const int column = static_cast<int>(style.alignment) % 3;
    const int row = static_cast<int>(style.alignment) / 3;
    // Ascender 15, descender -5, line height 20 and three lines make a block of 60; centred in a
    // box 100 high, its top is at 80 and the first baseline at 65.
    float firstBaseline = row == 0   ? boxSize.y - m.ascender
                          : row == 1 ? (boxSize.y + blockHeight) * 0.5f - m.ascender
                                     : -m.descender + lineHeight * static_cast<float>(lines.size() - 1);
    firstBaseline = std::round(firstBaseline);

    for (size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        const float width = LineWidth(atlas, text, line, px);
        float pen = column == 0 ? 0.f : column == 1 ? (boxSize.x - width) * 0.5f : boxSize.x - width;
        pen = std::round(pen);
        // Rounding the whole offset keeps errors from adding up: at 18.4 pixels a line, the drops
        // are 0, 18 and 37.
        const float baseline = firstBaseline - std::round(lineHeight * static_cast<float>(l));
        for (size_t i = line.begin; i < line.end; ++i) {
            const Glyph& g = atlas.Get(text[i], px);
            if (g.width > 0) {
                PlacedGlyph placed;
                // The pen itself keeps its fraction: advances of 7.4 draw at 0, 7 and 15.
                placed.min = Vec2(std::round(pen) + static_cast<float>(g.left), baseline + static_cast<float>(g.top - g.height));
                placed.max = placed.min + Vec2(static_cast<float>(g.width), static_cast<float>(g.height));
                placed.atlasX = g.x;
                placed.atlasY = g.y;
                placed.atlasWidth = g.width;
                placed.atlasHeight = g.height;
                out.push_back(placed);
            }
            pen += Advance(atlas, text, i, px);
        }
    }
}

} // namespace kb
