#pragma once
// One mesh to draw this frame. The material pointer only needs to live
// until Render returns.
#include "engine/math/rotation.h"
#include "engine/mesh/mesh_id.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/mat4x4.hpp>

namespace kb {

class Material;

struct DrawItem {
    MeshId mesh;
    const Material* material = nullptr;
    glm::mat4 model{1.f};   ///< object to world
    bool castShadows = true;
    bool receiveShadows = true;
};

/// Object-to-world matrix of a position, rotation and scale (scale first).
inline glm::mat4 TrsMatrix(Vec3 position, Quat rotation = Identity(), Vec3 scale = Vec3(1.f)) {
    return glm::scale(glm::translate(glm::mat4(1.f), position) * glm::mat4_cast(rotation), scale);
}

} // namespace kb
