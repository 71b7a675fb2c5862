#pragma once
// The rigid bodies of a character: every body on the active objects at and
// below its root, the root included, in hierarchy order.
#include "engine/core/scene_object.h"
#include "engine/physics/body.h"

#include <vector>

namespace kb {

inline std::vector<Ref<Body>> CharacterBodies(const SceneObject& root) {
    std::vector<Ref<Body>> out;
    for (Body* b : root.GetBehavioursInChildren<Body>()) out.emplace_back(b);
    return out;
}

} // namespace kb
