#include "input/input_manager_joystick.h"

#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/core/trace.h"
#include "engine/input/pointer.h"
#include "engine/ui/ui_system.h"
#include "input/joystick.h"
#include "shared/pause_state.h"

namespace kb {

void InputManagerJoystick::Declare(Declaration<InputManagerJoystick>& d) {
    d.Field("joystickPref", &InputManagerJoystick::joystickPref, "joystick template")
        .Holding<Joystick>() // the stick the player aims and shoots with
        .Field("canvas", &InputManagerJoystick::canvas, "canvas the joystick is placed on");
}

void InputManagerJoystick::OnFrame() {
    const Pointer& p = GetServices().GetPointer();
    Scene& scene = GetScene();
    // A press on a button belongs to the button: no stick, so no shot either.
    UiSystem* ui = UiSystem::Of(scene);
    // While paused the pointer belongs to the menu.
    if (p.Pressed() && joystickPref && !PauseState::GamePaused() && !(ui && ui->PointerInteractable())) {
        if (SceneObject* old = lastSpawnedJoystick.Get()) scene.Destroy(old);
        SceneObject* parent = canvas.Get();
        const Quat rotation = joystickPref->Root().GetTransform().LocalRotation();
        SceneObject& copy = scene.Instantiate(*joystickPref, Vec3(p.Position(), 0.f), rotation, parent);
        if (parent) copy.GetTransform().SetSiblingIndex(0); // drawn beneath the canvas's other children
        lastSpawnedJoystick = &copy;
        joystick_ = copy.GetBehaviourInChildren<Joystick>();
        if (Trace* trace = scene.GetTrace(); trace && trace->Enabled()) trace->Event("joystick", {{"state", "created"}});
    }
    if (p.Released()) {
        if (SceneObject* copy = lastSpawnedJoystick.Get()) {
            scene.Destroy(copy);
            if (Trace* trace = scene.GetTrace(); trace && trace->Enabled()) trace->Event("joystick", {{"state", "destroyed"}});
        }
        joystick_ = nullptr;
    }
}

} // namespace kb
