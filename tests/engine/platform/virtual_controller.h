#pragma once
// A game controller made by SDL itself (its virtual joystick driver): SDL's
// real controller path (joystick, mapping, controller events) runs on it,
// and it records every rumble it is asked for.
#include <SDL.h>

#include <string>
#include <utility>
#include <vector>

namespace kb::test {

class VirtualController {
public:
    explicit VirtualController(const char* name = "Kickback test pad") : name_(name) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        initialised_ = true;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = name_.c_str();
        desc.userdata = this;
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            if (low != 0 || high != 0) static_cast<VirtualController*>(self)->rumbles_.emplace_back(low, high);
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        // Held open so its axes and buttons can be set; instance ids outlive index shifts.
        if (index_ >= 0) joystick_ = SDL_JoystickOpen(index_);
    }
    ~VirtualController() {
        Unplug();
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    VirtualController(const VirtualController&) = delete;
    VirtualController& operator=(const VirtualController&) = delete;

    bool Attached() const { return joystick_ != nullptr; }
    SDL_JoystickID InstanceId() const { return joystick_ ? SDL_JoystickInstanceID(joystick_) : -1; }
    void Unplug() {
        if (joystick_) SDL_JoystickClose(joystick_);
        joystick_ = nullptr;
        for (int i = 0; index_ >= 0 && i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickIsVirtual(i) && SDL_JoystickNameForIndex(i) == name_) {
                SDL_JoystickDetachVirtual(i);
                break;
            }
        index_ = -1;
    }
    /// Moves a stick or trigger (SDL_GameControllerAxis order); seen at the next event pump.
    void SetAxis(SDL_GameControllerAxis axis, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick_, axis, value); }
    void SetButton(SDL_GameControllerButton button, bool down) {
        SDL_JoystickSetVirtualButton(joystick_, button, down ? SDL_PRESSED : SDL_RELEASED);
    }
    /// Motor strengths asked for, stops (0, 0) left out.
    const std::vector<std::pair<Uint16, Uint16>>& Rumbles() const { return rumbles_; }

private:
    std::string name_;
    bool initialised_ = false;
    int index_ = -1;
    SDL_Joystick* joystick_ = nullptr;
    std::vector<std::pair<Uint16, Uint16>> rumbles_;
};

} // namespace kb::test
