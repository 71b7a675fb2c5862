/*
 * Keeps a pressed flag from pointer events and turns it, with the interactable flag, into a tint
 * on the target graphic. Pointer-down sets the flag; pointer-up, disabling or
 * SetInteractable(false) clears it. A pointer click passes through OnPointerClick to Click, which
 * plays the sound and then runs the scene's bindings and the code's handlers.
 */
#include "engine/ui/button.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/platform/sound_player.h"
#include "engine/ui/graphic.h"

namespace kb {

void Button::Declare(Declaration<Button>& d) {
    d.Field("interactable", &Button::interactable_, "takes presses; default true")
        .Field("targetGraphic", &Button::targetGraphic, "the graphic tinted by the state; default the one on this object")
        .Field("normalColor", &Button::normalColor, "tint at rest; default white")
        .Field("pressedColor", &Button::pressedColor, "tint while pressed; default light grey")
        .Field("disabledColor", &Button::disabledColor, "tint when not interactable; default translucent grey")
        .Field("onClick", &Button::onClick, "calls made on a click: {target, method}, in order")
        .Field("focusable", &Button::focusable, "a screen's main button: a controller's south button presses it; default false")
        .Field("clickSound", &Button::clickSound, "the sound a click plays, by name; default none")
        .Names(NameKind::Sound);
}

Graphic* Button::Target() const {
    if (Graphic* g = targetGraphic.Get()) return g;
    return Owner().GetBehaviour<Graphic>();
}

void Button::ApplyTint() const {
    // The disabled colour wins over the pressed one.
    if (Graphic* g = Target()) g->SetTint(!interactable_ ? disabledColor : pressed_ ? pressedColor : normalColor);
}

void Button::SetInteractable(bool interactable) {
    interactable_ = interactable;
    // Otherwise a button switched off mid-press could show as pressed when switched on again.
    if (!interactable) pressed_ = false;
    ApplyTint();
}

void Button::OnDisable() {
    // A disabled behaviour gets no pointer-up from the event system, so the press has to end here;
    // OnEnable applies the state's colour again.
    pressed_ = false;
    if (Graphic* g = Target()) g->SetTint(Color(1.f));
}

void Button::OnPointerDown(const UiPointerEvent&) {
    if (!interactable_) return;
    pressed_ = true;
    ApplyTint();
}

void Button::OnPointerUp(const UiPointerEvent&) {
    pressed_ = false;
    ApplyTint();
}

void Button::OnPointerClick(const UiPointerEvent&) {
    if (interactable_) Click();
}

// Does not look at interactable_ itself: callers such as OnPointerClick test it first.
void Button::Click() {
    if (SoundPlayer* sound = GetServices().sound; sound && !clickSound.empty()) sound->Play(clickSound);
    for (size_t i = 0; i < onClick.size(); ++i) onClick[i].Invoke(Owner().Name());
    // A handler may add or clear handlers; those run from the next click.
    const std::vector<std::function<void()>> handlers = listeners_;
    for (const auto& handler : handlers) handler();
}

} // namespace kb
