/*
 * Turns an image's settings and laid-out geometry into at most one quad for the draw list,
 * refreshing its cached texture when the sprite name changes.
 */
#include "engine/ui/image.h"

#include "engine/renderer/ui_draw_list.h"
#include "engine/ui/sprite_library.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace kb {

void Image::Declare(Declaration<Image>& d) {
    d.Inherit<Graphic>()
        .Field("sprite", &Image::sprite, "PNG file, relative to the content folder; empty: a plain shape")
        .Names(NameKind::Sprite)
        .Field("shape", &Image::shape, "Rectangle, RoundedRectangle or Circle; default Rectangle")
        .Field("cornerRadius", &Image::cornerRadius, "element units, for RoundedRectangle; default 16")
        .Range(0, 1e4)
        .Field("fillMethod", &Image::fillMethod, "None, Horizontal (from the left) or Radial (clockwise from the top); default None")
        .Field("fillAmount", &Image::fillAmount, "0 to 1; default 1")
        .Range(0, 1);
}

void Image::Build(UiDrawList& list, const UiGeometry& geometry, UiSystem& ui) {
    // The name is remembered even when loading gives nothing, so the library is asked once per
    // change, not on every build.
    if (sprite != loadedSprite_) {
        loadedSprite_ = sprite;
        texture_ = sprite.empty() ? nullptr : ui.Sprites().Get(sprite);
    }
    // A sprite that failed to load draws as the plain shape, so the element stays visible.
    UiQuad quad;
    quad.corners = geometry.Corners();
    quad.color = DrawColor();
    quad.color.w *= geometry.alpha;
    if (quad.color.w <= 0.f) return;
    quad.shape = shape == ImageShape::Circle             ? UiShape::Ellipse
                 : shape == ImageShape::RoundedRectangle ? UiShape::RoundedRectangle
                                                         : UiShape::Rectangle;
    // Scaled by the length of the element's x axis on screen: a radius of 16 at scale 2 becomes
    // 32.
    quad.cornerRadius = cornerRadius * glm::length(Vec2(geometry.localToWorld[0]));
    quad.fill = fillMethod == FillMethod::Horizontal ? UiFill::Horizontal : fillMethod == FillMethod::Radial ? UiFill::Radial : UiFill::None;
    quad.fillAmount = std::clamp(fillAmount, 0.f, 1.f);
    // An empty fill adds no quad; without a fill method the amount is not tested, so fillAmount 0
    // still adds one.
    if (quad.fill != UiFill::None && quad.fillAmount <= 0.f) return;
    list.Add(quad, texture_);
}

} // namespace kb
