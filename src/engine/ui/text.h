#pragma once
// A line or a few lines of text in the element's rectangle. Glyphs are
// rasterised at the canvas's pixel scale (so they are sharp on screen) and
// come from the font's shared atlas; the layout is kept between frames and
// redone only when the text, its style, the rectangle's size or the canvas
// scale change, so an unchanged text costs neither layout nor upload.
#include "engine/core/declaration.h"
#include "engine/ui/font_library.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

#include <string>
#include <vector>

namespace kb {

template <> inline const std::vector<EnumName>& EnumNamesOf<TextAlignment>() {
    static const std::vector<EnumName> names{{"UpperLeft", 0},  {"UpperCenter", 1},  {"UpperRight", 2},
                                             {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                                             {"LowerLeft", 6},  {"LowerCenter", 7},  {"LowerRight", 8}};
    return names;
}

class Text final : public Graphic {
public:
    static constexpr const char* kTypeName = "Text";

    std::string text;                                       ///< scene; UTF-8
    float fontSize = 40.f;                                  ///< scene; element units
    TextAlignment alignment = TextAlignment::MiddleCenter;  ///< scene
    std::string font = FontLibrary::kDefaultFamily;         ///< scene; font family, found through fontconfig
    bool wrap = true;                                       ///< scene; break lines at the rectangle's right edge
    float lineSpacing = 1.f;                                ///< scene; times the font's line height
    Color outlineColor{0.f, 0.f, 0.f, 0.f};                 ///< scene; drawn around the glyphs so text reads over any background
    float outlineWidth = 0.f;                               ///< scene; element units; 0: no outline

    void Build(UiDrawList& list, const UiGeometry& geometry, UiSystem& ui) override;

    static void Declare(Declaration<Text>& d);

private:
    /// What the kept layout was made from.
    struct LayoutKey {
        std::string text;
        TextStyle style;
        Vec2 boxPixels{0.f};
        uint64_t atlasTexture = 0;   ///< the atlas's texture id: unique, unlike an address
    };
    bool LayoutIsCurrent(const TextStyle& style, Vec2 boxPixels, uint64_t atlasTexture) const;

    void AddGlyphs(UiDrawList& list, const UiGeometry& geometry, const std::shared_ptr<const Texture>& texture, Color color, Vec2 offset) const;

    LayoutKey laidOut_;
    std::vector<PlacedGlyph> glyphs_;
};

} // namespace kb
