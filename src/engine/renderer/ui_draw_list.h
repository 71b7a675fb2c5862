#pragma once
// The interface's part of a frame: quads in screen pixels (origin bottom
// left), in drawing order, drawn over the 3D scene with alpha blending.
// Each quad carries its own shape (plain, rounded, ellipse), optional fill
// cut (horizontal or radial) and optional texture, all resolved by one
// shader, so consecutive quads share a draw call unless they name two
// different textures. Quads without a texture join any batch.
#include "engine/renderer/color.h"
#include "engine/renderer/texture.h"

#include <array>
#include <memory>
#include <vector>

namespace kb {

enum class UiShape { Rectangle, RoundedRectangle, Ellipse };
enum class UiFill { None, Horizontal, Radial };

struct UiQuad {
    /// Screen pixels: bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> corners{};
    Vec2 uvTopLeft{0.f, 0.f};
    Vec2 uvBottomRight{1.f, 1.f};
    Color color{1.f};
    UiShape shape = UiShape::Rectangle;
    float cornerRadius = 0.f;   ///< pixels, for RoundedRectangle
    UiFill fill = UiFill::None;
    float fillAmount = 1.f;     ///< 0..1: from the left, or clockwise from the top
};

/// One vertex as the shader reads it (all floats).
struct UiVertex {
    Vec2 position;   ///< screen pixels
    Vec2 uv;
    Vec2 local;      ///< 0..1 across the quad, (0, 0) at the bottom left
    Vec2 size;       ///< the quad's width and height in pixels
    Color color;
    Vec4 shape;      ///< shape, corner radius, texture mode (0 none, 1 colour, 2 alpha), unused
    Vec2 fill;       ///< fill kind, fill amount
};

struct UiBatch {
    std::shared_ptr<const Texture> texture;   ///< none: only untextured quads
    uint32_t firstIndex = 0;
    uint32_t indexCount = 0;
};

class UiDrawList {
public:
    void Clear();
    void Add(const UiQuad& quad, const std::shared_ptr<const Texture>& texture = nullptr);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<uint32_t>& Indices() const { return indices_; }
    const std::vector<UiBatch>& Batches() const { return batches_; }
    int QuadCount() const { return static_cast<int>(vertices_.size() / 4); }
    bool Empty() const { return vertices_.empty(); }

private:
    std::vector<UiVertex> vertices_;
    std::vector<uint32_t> indices_;
    std::vector<UiBatch> batches_;
};

} // namespace kb
