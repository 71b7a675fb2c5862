/*
 * Packs interface quads into one vertex list, one index list and a run of batches, so the renderer
 * can draw many quads per call in the order they were added.
 */
#include "engine/render/ui_draw_list.h"

#include <glm/geometric.hpp>

namespace kb {

void UiDrawList::Clear() {
    vertices_.clear();
    indices_.clear();
    batches_.clear();
}

void UiDrawList::Add(const UiQuad& quad, const std::shared_ptr<const Texture>& texture) {
    // A plain quad joins whichever batch is open, and an untextured batch adopts the first texture
    // it meets. Quads with textures none, A, none, B give two batches of 18 and 6 indices.
    const bool startBatch = batches_.empty() || (texture && batches_.back().texture && batches_.back().texture != texture);
    if (startBatch) batches_.push_back({texture, static_cast<uint32_t>(indices_.size()), 0});
    else if (texture && !batches_.back().texture) batches_.back().texture = texture;

    const Vec2 size(glm::length(quad.corners[3] - quad.corners[0]), glm::length(quad.corners[1] - quad.corners[0]));
    const float textureMode = !texture ? 0.f : texture->Format() == TextureFormat::Rgba8 ? 1.f : 2.f;
    const Vec4 shape(static_cast<float>(quad.shape), quad.cornerRadius, textureMode, 0.f);
    const Vec2 fill(static_cast<float>(quad.fill), quad.fillAmount);
    // Corners run bottom left, top left, top right, bottom right; uv and local follow that same
    // order.
    const Vec2 uv[4] = {{quad.uvTopLeft.x, quad.uvBottomRight.y},
                        quad.uvTopLeft,
                        {quad.uvBottomRight.x, quad.uvTopLeft.y},
                        quad.uvBottomRight};
    const Vec2 local[4] = {{0.f, 0.f}, {0.f, 1.f}, {1.f, 1.f}, {1.f, 0.f}};
    const auto base = static_cast<uint32_t>(vertices_.size());
    for (int i = 0; i < 4; ++i) vertices_.push_back({quad.corners[i], uv[i], local[i], size, quad.color, shape, fill});
    for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) indices_.push_back(base + i);
    batches_.back().indexCount += 6;
}

} // namespace kb
