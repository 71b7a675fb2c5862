#pragma once
// One mesh to draw this frame. The material pointer only needs to live
// until Render returns.
#include "engine/render/mesh_id.h"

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

} // namespace kb
