#pragma once
// A stand-alone hand switch: while a touch is held (a joystick exists) the
// aiming pair of hands is shown and turned against the stick, otherwise the
// physical pair is shown. It runs after all frame updates, when the input
// has placed this frame's joystick.
//
// PlayerShooting switches hand objects in the opposite roles; a rig uses one
// of the two for a given pair of hands, or each would undo the other.
#include "engine/core/behaviour.h"

namespace kb {

class Control final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Control";

    Ref<SceneObject> rHand, lHand;                 ///< scene: active and aiming while a touch is held
    Ref<SceneObject> rHand_Phisycs, lHand_Phisycs; ///< scene: active while no touch is held

    static void Declare(Declaration<Control>& d);

    void OnLateFrame() override;
};

} // namespace kb
