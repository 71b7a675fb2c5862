#pragma once
// Places the floating joystick under the pointer at each press and removes
// it at each release, except for presses on an element of the interface
// that reacts to them (a button, the scrolling row); hands out the live one (none: the player is not aiming).
// Each copy made and removed is a trace event: joystick {state: created} on
// the press frame, joystick {state: destroyed} on the release frame.
#include "engine/content/template_ref.h"
#include "engine/core/singleton.h"

namespace kb {

class Joystick;

class InputManagerJoystick final : public Singleton<InputManagerJoystick> {
public:
    static constexpr const char* kTypeName = "InputManagerJoystick";

    TemplateRef joystickPref;       ///< scene: the joystick (a knob with a Joystick on it or below)
    Ref<SceneObject> canvas;        ///< scene: where joystick copies go
    Ref<SceneObject> lastSpawnedJoystick;

    static void Declare(Declaration<InputManagerJoystick>& d);

    Joystick* GetJoystick() const { return joystick_.Get(); }
    void OnFrame() override;

private:
    Ref<Joystick> joystick_;
};

} // namespace kb
