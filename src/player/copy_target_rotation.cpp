/*
 * Remembers the target's starting local rotation, then hands the joint a fresh goal after each
 * frame's updates.
 */
#include "player/copy_target_rotation.h"

#include "engine/core/transform.h"

namespace kb {

void CopyTargetRotation::Declare(Declaration<CopyTargetRotation>& d) {
    d.Field("target", &CopyTargetRotation::target, "the object whose local rotation the joint copies").Required();
}

void CopyTargetRotation::OnStart() {
    cJoint = GetBehaviour<DriveJoint>();
    if (SceneObject* t = target.Get()) targetInitRotation = t->GetTransform().LocalRotation();
}

Quat CopyTargetRotation::CopyRotation() const {
    SceneObject* t = target.Get();
    if (!t) return Identity();
    // For turns about one axis, a target that started at 10 degrees and now stands at 30 gives
    // -20.
    return glm::inverse(t->GetTransform().LocalRotation()) * targetInitRotation;
}

void CopyTargetRotation::OnLateFrame() {
    DriveJoint* joint = cJoint.Get();
    if (joint && target) joint->SetTargetRotation(CopyRotation());
}

} // namespace kb
