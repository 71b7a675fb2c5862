#pragma once
// Keeps its object at a fixed place in front of the scene's main camera
// (an offset in the camera's own frame), after all frame updates, so an
// effect of the entry scene (the win confetti) is in view wherever the
// level's camera has gone.
#include "engine/core/behaviour.h"

namespace kb {

class FollowMainCamera final : public Behaviour {
public:
    static constexpr const char* kTypeName = "FollowMainCamera";

    Vec3 offset{0.f, 0.f, 10.f}; ///< scene: metres in the camera's frame (x right, y up, z ahead)

    static void Declare(Declaration<FollowMainCamera>& d) {
        d.Field("offset", &FollowMainCamera::offset, "metres in the camera's frame: x right, y up, z ahead")
            .Range(-1e4, 1e4);
    }

    void OnLateFrame() override;
};

} // namespace kb
