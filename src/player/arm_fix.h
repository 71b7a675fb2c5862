#pragma once
// Holds the arm bones' rest pose: the local positions and rotations of both
// shoulders and both arms are remembered when the character is created and
// put back on request (every frame while the player is not aiming).
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

namespace kb {

class ArmFix final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ArmFix";

    Ref<SceneObject> lShouler, lArm, rShoulder, rArm; ///< scene: the four arm bones
    Vec3 localLshoulder{0.f}, localLArm{0.f}, localRshoulder{0.f}, localRarm{0.f};
    Quat l_Shoulder_locRot = Identity(), l_Arm_locRot = Identity(), r_Shoulder_locRot = Identity(),
         rArm_locRot = Identity();

    static void Declare(Declaration<ArmFix>& d);

    /// Puts the four bones back to their rest pose.
    void ResetLocalPos();

    void OnCreate() override;
};

} // namespace kb
