#pragma once
// Stands on its target: the horizontal position copied exactly, the height
// blended at `posYLerpSpeed` per second, and the rotation copied, or, with
// `eualerAnglesLerp`, the target's tilt copied while the yaw turns the
// shorter way a `lerpSpeed` part of the gap each frame (not scaled by time).
#include "engine/core/behaviour.h"

namespace kb {

class FollowTargetWithRotation final : public Behaviour {
public:
    static constexpr const char* kTypeName = "FollowTargetWithRotation";

    bool eualerAnglesLerp = false; ///< scene: smooth the yaw instead of copying the rotation
    Ref<SceneObject> target;       ///< scene: the followed object; none does nothing
    float lerpSpeed = 0.15f;       ///< scene: part of the yaw gap closed per frame, 0 to 3
    float posYLerpSpeed = 7.f;     ///< scene: height blend rate per second, 0 to 10

    static void Declare(Declaration<FollowTargetWithRotation>& d);

    void OnFrame() override;
};

} // namespace kb
