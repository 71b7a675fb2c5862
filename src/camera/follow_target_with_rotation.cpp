/*
 * Copies the target's place and turn in OnFrame, smoothing the height and, if asked, the yaw.
 * Without a target the object keeps its pose.
 */
#include "camera/follow_target_with_rotation.h"

#include "engine/core/scene.h"
#include "engine/math/math_util.h"

namespace kb {

void FollowTargetWithRotation::Declare(Declaration<FollowTargetWithRotation>& d) {
    d.Field("eualerAnglesLerp", &FollowTargetWithRotation::eualerAnglesLerp, "smooth the yaw instead of copying the rotation")
        .Field("target", &FollowTargetWithRotation::target, "the followed object")
        .Field("lerpSpeed", &FollowTargetWithRotation::lerpSpeed, "part of the yaw gap closed per frame, 0 to 3 (default 0.15)")
        .Range(0, 3)
        .Field("posYLerpSpeed", &FollowTargetWithRotation::posYLerpSpeed, "height blend rate per second, 0 to 10 (default 7)")
        .Range(0, 10);
}

void FollowTargetWithRotation::OnFrame() {
    const SceneObject* followed = target.Get();
    if (!followed) return;
    const Transform& goal = followed->GetTransform();
    Transform& t = GetTransform();
    const Vec3 at = goal.Position();
    // Only the height lags: at 0.02 s per frame and a rate of 7, it closes 0.14 of the gap.
    const float y = Lerp(t.Position().y, at.y, GetScene().GetTime().deltaTime * posYLerpSpeed);
    t.SetPosition(Vec3(at.x, y, at.z));
    if (!eualerAnglesLerp) {
        t.SetRotation(goal.Rotation());
        return;
    }
    const Vec3 own = EulerAngles(t.Rotation()), aim = EulerAngles(goal.Rotation());
    // From yaw 350 towards 10 the gap is 20 degrees through 0, so a lerpSpeed of 0.15 turns it 3
    // degrees, to 353.
    t.SetRotation(Euler(aim.x, LerpAngle(own.y, aim.y, lerpSpeed), aim.z));
}

} // namespace kb
