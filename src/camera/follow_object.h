#pragma once
// Keeps its object at a fixed world-space offset from a target, after all
// frame updates so it sees where the target ended up this frame. The
// rotation is left alone.
#include "engine/core/behaviour.h"

namespace kb {

class FollowObject final : public Behaviour {
public:
    static constexpr const char* kTypeName = "FollowObject";

    Ref<SceneObject> target; ///< scene: the followed object; none leaves the object where it is
    Vec3 offset{0.f};        ///< scene: world-space offset from the target

    static void Declare(Declaration<FollowObject>& d);

    void OnLateFrame() override;
};

} // namespace kb
