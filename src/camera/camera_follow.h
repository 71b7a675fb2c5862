#pragma once
// Moves the camera a fixed fraction of the way towards its target plus an
// offset, once a frame after all frame updates. It never turns the camera.
// Three levers shape the feel: the offset, the fraction per frame and
// pauses in which the camera stands still.
#include "engine/core/singleton.h"

namespace kb {

class CameraFollow final : public Singleton<CameraFollow> {
public:
    static constexpr const char* kTypeName = "CameraFollow";

    Ref<SceneObject> target;  ///< scene: the followed object (its transform); none when destroyed
    Vec3 startOffset{0.f};    ///< scene: wanted camera position minus target position, world axes
    bool blockFollowing = false; ///< scene: while set the camera does not move
    bool autoOffset = false;  ///< scene: take startOffset from the layout before the first frame
    float followSpeed = 0.1f; ///< scene: fraction of the remaining way per frame, clamped to [0, 1]

    static void Declare(Declaration<CameraFollow>& d);

    Transform* Target() const;
    void SetTarget(Transform* newTarget);
    void SetFollowSpeed(float speed) { followSpeed = speed; }
    /// Holds the speed at `speed` for `timer` seconds of game time (a routine).
    void SetFollowSpeed(float speed, float timer);
    /// Stands still now; follows again `timer` seconds of game time later.
    void ResumeFollow(float timer);
    void ResumeFollowing() { blockFollowing = false; }
    void BlockFollowing() { blockFollowing = true; }
    void SetOffset(Vec3 offset) { startOffset = offset; }

    void OnStart() override;
    void OnLateFrame() override;

private:
    Routine HoldFollowSpeed(float speed, float time);
};

} // namespace kb
