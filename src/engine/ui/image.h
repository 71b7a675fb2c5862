#pragma once
// A coloured rectangle, rounded rectangle or ellipse, or a sprite (a PNG
// file) tinted by the colour and cut to the shape; optionally only a part
// of it, filled from the left or clockwise from the top.
#include "engine/core/declaration.h"
#include "engine/ui/graphic.h"

#include <memory>
#include <string>

namespace kb {

class Texture;

enum class ImageShape { Rectangle, RoundedRectangle, Circle };
enum class FillMethod { None, Horizontal, Radial };

template <> inline const std::vector<EnumName>& EnumNamesOf<ImageShape>() {
    static const std::vector<EnumName> names{{"Rectangle", 0}, {"RoundedRectangle", 1}, {"Circle", 2}};
    return names;
}
template <> inline const std::vector<EnumName>& EnumNamesOf<FillMethod>() {
    static const std::vector<EnumName> names{{"None", 0}, {"Horizontal", 1}, {"Radial", 2}};
    return names;
}

class Image final : public Graphic {
public:
    static constexpr const char* kTypeName = "Image";

    std::string sprite;                       ///< scene; PNG path, relative to the content folder; empty: the shape in colour
    ImageShape shape = ImageShape::Rectangle; ///< scene; a circle is the ellipse inscribed in the rectangle
    float cornerRadius = 16.f;                ///< scene; element units, for RoundedRectangle
    FillMethod fillMethod = FillMethod::None; ///< scene
    float fillAmount = 1.f;                   ///< scene; 0..1 of the fill

    void Build(UiDrawList& list, const UiGeometry& geometry, UiSystem& ui) override;

    static void Declare(Declaration<Image>& d);

private:
    std::string loadedSprite_;
    std::shared_ptr<const Texture> texture_;
};

} // namespace kb
