/*
 * Sets the position outright, without smoothing, so a jump of the target shows in full; once the
 * target is gone, the last position stays.
 */
#include "camera/follow_object.h"

#include "engine/core/scene_object.h"

namespace kb {

void FollowObject::Declare(Declaration<FollowObject>& d) {
    d.Field("target", &FollowObject::target, "the followed object")
        .Field("offset", &FollowObject::offset, "world-space offset from the target")
        .Range(-1e4, 1e4);
}

void FollowObject::OnLateFrame() {
    if (const SceneObject* t = target.Get()) GetTransform().SetPosition(t->GetTransform().Position() + offset);
}

} // namespace kb
