#include "player/control.h"

#include "engine/core/scene_object.h"
#include "input/input_manager_joystick.h"
#include "input/joystick.h"

namespace kb {

namespace {

void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) o->SetActive(active);
}

// The hand's up axis onto `up`: the shortest turn from world up.
void AimUp(const Ref<SceneObject>& hand, Vec3 up) {
    if (SceneObject* o = hand.Get()) o->GetTransform().SetRotation(FromToRotation(Vec3(0.f, 1.f, 0.f), up));
}

} // namespace

void Control::Declare(Declaration<Control>& d) {
    d.Field("rHand", &Control::rHand, "right hand shown and aimed while a touch is held")
        .Field("lHand", &Control::lHand, "left hand shown and aimed while a touch is held")
        .Field("rHand_Phisycs", &Control::rHand_Phisycs, "right hand shown while no touch is held")
        .Field("lHand_Phisycs", &Control::lHand_Phisycs, "left hand shown while no touch is held");
}

void Control::OnLateFrame() {
    const InputManagerJoystick* input = InputManagerJoystick::Instance();
    const Joystick* joystick = input ? input->GetJoystick() : nullptr;
    if (!joystick) {
        SetActive(rHand, false);
        SetActive(lHand, false);
        SetActive(rHand_Phisycs, true);
        SetActive(lHand_Phisycs, true);
        return;
    }
    SetActive(rHand_Phisycs, false);
    SetActive(lHand_Phisycs, false);
    SetActive(rHand, true);
    SetActive(lHand, true);
    // The guns point against the stick: the recoil carries the character
    // the way the stick is pulled.
    const Vec3 aim(-joystick->x, -joystick->y, 0.f);
    AimUp(rHand, aim);
    AimUp(lHand, aim);
}

} // namespace kb
