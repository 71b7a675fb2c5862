#pragma once
// A pressable element. A click (a press that begins and ends on the
// button) runs the calls bound in the scene, in order, then the handlers
// added in code. While pressed, the target graphic is tinted with the
// pressed colour; a button that is not interactable takes no presses,
// still stops the pointer, and shows the disabled (grey) tint.
#include "engine/core/behaviour.h"
#include "engine/renderer/color.h"
#include "engine/ui/click_handler.h"
#include "engine/ui/method_binding.h"
#include "engine/ui/pointer_down_handler.h"
#include "engine/ui/pointer_up_handler.h"

#include <functional>
#include <string>
#include <vector>

namespace kb {

class Graphic;

class Button final : public Behaviour, public PointerDownHandler, public PointerUpHandler, public ClickHandler {
public:
    static constexpr const char* kTypeName = "Button";

    Ref<Graphic> targetGraphic;                   ///< scene; none: the graphic on the button's object
    Color normalColor{1.f};                       ///< scene; tints
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.f}; ///< scene
    Color disabledColor{0.6f, 0.6f, 0.6f, 0.6f};  ///< scene
    std::vector<MethodBinding> onClick;           ///< scene; called on every click, in order
    bool focusable = false;                       ///< scene; a controller's south button may press it (a screen's main button)
    std::string clickSound;                       ///< scene; played on every click (the run's SoundPlayer); empty: none

    bool Interactable() const { return interactable_; }
    void SetInteractable(bool interactable);
    bool Pressed() const { return pressed_; }
    /// What a click does: the sound, the scene's calls, then the handlers.
    void Click();

    void AddListener(std::function<void()> handler) { listeners_.push_back(std::move(handler)); }
    void RemoveAllListeners() { listeners_.clear(); }

    void OnEnable() override { ApplyTint(); }
    void OnDisable() override;
    void OnPointerDown(const UiPointerEvent& event) override;
    void OnPointerUp(const UiPointerEvent& event) override;
    void OnPointerClick(const UiPointerEvent& event) override;

    static void Declare(Declaration<Button>& d);

private:
    Graphic* Target() const;
    void ApplyTint() const;

    bool interactable_ = true;
    bool pressed_ = false;
    std::vector<std::function<void()>> listeners_;
};

} // namespace kb
