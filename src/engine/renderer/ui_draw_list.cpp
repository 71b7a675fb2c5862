/*
 * Turns quads into the vertices, indices and batches a renderer draws from. Each Add appends four
 * vertices and six indices and lengthens the last batch by six, so the batches cover the index
 * list in order without gaps.
 */
#include "engine/renderer/ui_draw_list.h"

#include <glm/geometric.hpp>

namespace kb {

void UiDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void UiDrawList::Add(const UiQuad& quad, const std::shared_ptr<const Texture>& texture) {
    // Two different textures are needed to split a batch: quads with A, none, then B make two
    // batches, the untextured one joining A.
    const bool startBatch = batches_.empty() || (texture && batches_.back().texture && batches_.back().texture != texture);
    if (startBatch) batches_.push_back({texture, static_cast<uint32_t>(indices_.size()), 0});
    else if (texture && !batches_.back().texture) batches_.back().texture = texture;

    // Measured along the edges, so a rotated quad keeps its true width and height.
    const Vec2 size(glm::length(quad.corners[3] - quad.corners[0]), glm::length(quad.corners[1] - quad.corners[0]));
    const float textureMode = !texture ? 0.f : texture->Format() == TextureFormat::Rgba8 ? 1.f : 2.f;
    const Vec4 shape(static_cast<float>(quad.shape), quad.cornerRadius, textureMode, 0.f);
    const Vec2 fill(static_cast<float>(quad.fill), quad.fillAmount);
    // Corners start at the bottom left but v grows downwards from the image's top, so the bottom
    // corners take uvBottomRight.y.
    const Vec2 uv[4] = {{quad.uvTopLeft.x, quad.uvBottomRight.y},
                        quad.uvTopLeft,
                        {quad.uvBottomRight.x, quad.uvTopLeft.y},
                        quad.uvBottomRight};
    static constexpr Vec2 kLocal[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
    const auto base = static_cast<uint32_t>(vertices_.size());
    vertices_.resize(vertices_.size() + 4);
    UiVertex* v = &vertices_[base];
    for (int i = 0; i < 4; ++i) v[i] = {quad.corners[i], uv[i], kLocal[i], size, quad.color, shape, fill};
    const size_t first = indices_.size();
    indices_.resize(first + 6);
    uint32_t* index = &indices_[first];
    // Two triangles share the diagonal from bottom left to top right; a second quad gets 4, 5, 6,
    // 4, 6, 7.
    index[0] = base;
    index[1] = base + 1;
    index[2] = base + 2;
    index[3] = base;
    index[4] = base + 2;
    index[5] = base + 3;
    batches_.back().indexCount += 6;
}

} // namespace kb
