#include "engine/ui/text.h"

#include "engine/renderer/ui_draw_list.h"
#include "engine/ui/ui_system.h"
#include "engine/util/utf8.h"

#include <algorithm>
#include <cmath>

namespace kb {

void Text::Declare(Declaration<Text>& d) {
    d.Inherit<Graphic>()
        .Field("text", &Text::text, "UTF-8")
        .Field("fontSize", &Text::fontSize, "element units; default 40")
        .Range(1, 1000)
        .Field("alignment", &Text::alignment, "UpperLeft ... LowerRight; default MiddleCenter")
        .Field("font", &Text::font, "font family, matched by fontconfig; default DejaVu Sans")
        .Field("wrap", &Text::wrap, "break lines at the right edge; default true")
        .Field("lineSpacing", &Text::lineSpacing, "times the font's line height; default 1")
        .Range(0, 100)
        .Field("outlineColor", &Text::outlineColor, "colour of the outline around the glyphs; default none")
        .Field("outlineWidth", &Text::outlineWidth, "element units; default 0 (no outline)")
        .Range(0, 100);
}

bool Text::LayoutIsCurrent(const TextStyle& style, Vec2 boxPixels, uint64_t atlasTexture) const {
    const LayoutKey& k = laidOut_;
    // Colours and the outline are left out because they do not affect glyph places. A new field
    // that does must be added both here and to the key stored in Build.
    return k.atlasTexture == atlasTexture && k.boxPixels == boxPixels && k.style.pixelSize == style.pixelSize && k.style.alignment == style.alignment &&
           k.style.wrap == style.wrap && k.style.lineSpacing == style.lineSpacing && k.text == text;
}

void Text::Build(UiDrawList& list, const UiGeometry& geometry, UiSystem& ui) {
    GlyphAtlas* atlas = ui.Fonts().Get(font);
    if (!atlas || text.empty() || color.w * geometry.alpha <= 0.f) return;
    const float ppu = geometry.pixelsPerUnit;
    const TextStyle style{std::max(1, static_cast<int>(std::lround(fontSize * ppu))), alignment, wrap, lineSpacing};
    const Vec2 boxPixels = geometry.size * ppu;
    const std::shared_ptr<Texture>& texture = atlas->GetTexture();
    if (!LayoutIsCurrent(style, boxPixels, texture->Id())) {
        TextLayout::Build(*atlas, DecodeUtf8(text), style, boxPixels, glyphs_);
        laidOut_ = {text, style, boxPixels, texture->Id()};
    }
    // Whole-pixel placement when nothing rotates the text, so glyphs stay sharp.
    Vec2 snap(0.f);
    if (geometry.AxisAligned()) {
        const Vec2 origin = geometry.ToScreen(geometry.min);
        snap = Vec2(std::round(origin.x), std::round(origin.y)) - origin;
    }
    const std::shared_ptr<const Texture> shared = texture;
    const float outlinePixels = outlineWidth * ppu;
    if (outlinePixels > 0.f && outlineColor.w > 0.f) {
        // Copies of the glyphs shifted around circles, under the text: an
        // outline without a second atlas. Copies at most kGap pixels apart on
        // each circle, and circles kGap apart out to the outline's width, so
        // a wide outline is smooth and has no light seam between it and the
        // glyphs (one ring of eight copies showed both at 5 pixels).
        constexpr float kGap = 1.5f;
        constexpr float kTurn = 2.f * 3.14159265f;
        Color around = outlineColor;
        around.w *= geometry.alpha * color.w;
        const int rings = std::max(1, static_cast<int>(std::ceil(outlinePixels / kGap)));
        for (int ring = 1; ring <= rings; ++ring) {
            const float radius = outlinePixels * static_cast<float>(ring) / static_cast<float>(rings);
            // A multiple of four, so the outline reaches its full width straight up, down and sideways.
            const int steps = std::max(8, 4 * static_cast<int>(std::ceil(kTurn * radius / (4.f * kGap))));
            for (int i = 0; i < steps; ++i) {
                const float angle = kTurn * static_cast<float>(i) / static_cast<float>(steps);
                AddGlyphs(list, geometry, shared, around, snap + Vec2(std::cos(angle), std::sin(angle)) * radius);
            }
        }
    }
    Color fill = DrawColor();
    fill.w *= geometry.alpha;
    AddGlyphs(list, geometry, shared, fill, snap);
}

void Text::AddGlyphs(UiDrawList& list, const UiGeometry& geometry, const std::shared_ptr<const Texture>& texture, Color color, Vec2 offset) const {
    const float ppu = geometry.pixelsPerUnit;
    // The size is read at each build because the atlas can grow: a glyph at row 128 has v 0.5 in a
    // texture 256 high, but 0.25 once it is 512 high.
    const Vec2 atlasSize(static_cast<float>(texture->Width()), static_cast<float>(texture->Height()));
    UiQuad quad;
    quad.color = color;
    for (const PlacedGlyph& g : glyphs_) {
        quad.corners = geometry.Corners(geometry.min + g.min / ppu, geometry.min + g.max / ppu);
        // The offset is in screen pixels, so it is added after the corners have been mapped to the
        // screen.
        for (Vec2& c : quad.corners) c += offset;
        quad.uvTopLeft = Vec2(static_cast<float>(g.atlasX), static_cast<float>(g.atlasY)) / atlasSize;
        quad.uvBottomRight = Vec2(static_cast<float>(g.atlasX + g.atlasWidth), static_cast<float>(g.atlasY + g.atlasHeight)) / atlasSize;
        list.Add(quad, texture);
    }
}

} // namespace kb
