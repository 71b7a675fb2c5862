#pragma once
// One mesh to draw this frame. The material pointer only needs to live
// until Render returns.
#include "engine/math/rotation.h"
#include "engine/mesh/mesh_id.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <glm/mat4x4.hpp>

namespace kb {

class Material;

struct DrawItem {
    MeshId mesh;
    const Material* material = nullptr;
    glm::mat4 model{1.f};   ///< object to world
    bool castShadows = true;
    bool receiveShadows = true;
    /// Copies of the mesh side by side filling the object's unit box along
    /// its x (or, turned a quarter about z, its y): MeshRenderer.repeat.
    /// The renderer makes them, so a run that draws nothing pays nothing.
    int copies = 1;
    bool copiesAlongY = false;
};

/// Object-to-world matrix of a position, rotation and scale (scale first).
inline glm::mat4 TrsMatrix(Vec3 position, Quat rotation = Identity(), Vec3 scale = Vec3(1.f)) {
    return glm::scale(glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(rotation), scale);
}

/// The object-to-world matrix of copy `i` of an item's `copies`.
inline glm::mat4 CopyMatrix(const DrawItem& item, int i) {
    if (item.copies <= 1 && !item.copiesAlongY) return item.model;
    const float width = 1.f / static_cast<float>(std::max(item.copies, 1));
    const float at = (static_cast<float>(i) + 0.5f) * width - 0.5f;
    const Vec3 centre = item.copiesAlongY ? Vec3(0.f, at, 0.f) : Vec3(at, 0.f, 0.f);
    const Quat turn = item.copiesAlongY ? glm::angleAxis(glm::half_pi<float>(), Vec3(0.f, 0.f, 1.f)) : Identity();
    return item.model * TrsMatrix(centre, turn, Vec3(width, 1.f, 1.f));
}

} // namespace kb
