/*
 * OnStart puts the camera at its offset from the target, then OnLateFrame closes part of the
 * remaining gap each frame. Both do nothing while blockFollowing is set or there is no target.
 */
#include "camera/camera_follow.h"

#include "engine/math/math_util.h"

namespace kb {

void CameraFollow::Declare(Declaration<CameraFollow>& d) {
    d.Field("target", &CameraFollow::target, "followed object; none until one is attached")
        .Field("startOffset", &CameraFollow::startOffset, "camera minus target position, world units")
        .Range(-1e4, 1e4)
        .Field("blockFollowing", &CameraFollow::blockFollowing, "start standing still")
        .Field("autoOffset", &CameraFollow::autoOffset, "take the offset from the layout at start")
        .Field("followSpeed", &CameraFollow::followSpeed, "fraction of the way per frame (default 0.1)")
        .Range(0, 1)
        .Method("ResumeFollowing", &CameraFollow::ResumeFollowing);
}

Transform* CameraFollow::Target() const {
    SceneObject* t = target.Get();
    return t ? &t->GetTransform() : nullptr;
}

void CameraFollow::SetTarget(Transform* newTarget) { target = newTarget ? &newTarget->Owner() : nullptr; }

void CameraFollow::SetFollowSpeed(float speed, float timer) { StartRoutine(HoldFollowSpeed(speed, timer)); }

void CameraFollow::ResumeFollow(float timer) {
    blockFollowing = true;
    // The string has to match the method name listed in Declare.
    Invoke("ResumeFollowing", timer);
}

// Writes the speed again each frame, so other changes to followSpeed do not last while it runs.
// The held speed stays afterwards; the earlier one is not restored.
Routine CameraFollow::HoldFollowSpeed(float speed, float time) {
    float timer = 0.f;
    while (timer < time) {
        timer += GetTime().deltaTime;
        followSpeed = speed;
        co_await NextFrame{};
    }
}

void CameraFollow::OnStart() {
    Transform* t = Target();
    // Starting blocked also skips autoOffset, so after resuming the camera uses startOffset as it
    // stands.
    if (!t || blockFollowing) return;
    Transform& self = GetTransform();
    if (autoOffset) startOffset = self.Position() - t->Position();
    self.SetPosition(t->Position() + startOffset);
}

void CameraFollow::OnLateFrame() {
    Transform* t = Target();
    if (blockFollowing || !t) return;
    Transform& self = GetTransform();
    Vec3 wanted = t->Position() + startOffset;
    // A fixed fraction per rendered frame, not scaled by the frame time.
    float k = Clamp01(followSpeed);
    Vec3 p = self.Position();
    // With k at 0.1, a gap of 10 units shrinks to 9, then 8.1.
    self.SetPosition(p + (wanted - p) * k);
}

} // namespace kb
