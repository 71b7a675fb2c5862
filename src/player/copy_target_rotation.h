#pragma once
// Makes a simulated body copy the pose of another object (typically a bone
// of an animated skeleton) through the drive joint on its own object: after
// all frame updates, when the animation pass has posed the target, the
// joint's target rotation becomes the turn of the target away from the
// local rotation it had before its first frame, inverted, which is how a
// joint target turns a body the same way under the drive goal rule.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/math/rotation.h"
#include "engine/physics/drive_joint.h"

namespace kb {

class CopyTargetRotation final : public Behaviour {
public:
    static constexpr const char* kTypeName = "CopyTargetRotation";

    Ref<SceneObject> target;              ///< scene: the object whose rotation is copied
    Ref<DriveJoint> cJoint;               ///< the drive joint on the own object, found at start
    Quat targetInitRotation = Identity(); ///< the target's local rotation at start

    static void Declare(Declaration<CopyTargetRotation>& d);

    /// The joint target for the target's current pose:
    /// inverse(current local rotation) × targetInitRotation.
    Quat CopyRotation() const;

    void OnStart() override;
    void OnLateFrame() override;
};

} // namespace kb
