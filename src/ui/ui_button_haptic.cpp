/*
 * Flips the haptics setting in GameManager and then sets the picture from the value read back, so
 * the picture follows the stored state.
 */
#include "ui/ui_button_haptic.h"

#include "flow/game_manager.h"

namespace kb {

void UIButtonHaptic::Declare(Declaration<UIButtonHaptic>& d) {
    d.Field("_hapticOnImage", &UIButtonHaptic::_hapticOnImage, "the picture shown while haptics are on")
        .Method("OnClickBtn", &UIButtonHaptic::OnClickBtn);
}

void UIButtonHaptic::OnClickBtn() {
    if (GameManager* game = GameManager::Instance()) game->SetHapticEnabled(!game->HapticEnabled());
    UpdateHaptic();
}

void UIButtonHaptic::UpdateHaptic() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    const bool on = game->HapticEnabled();
    if (SceneObject* image = _hapticOnImage.Get()) image->SetActive(on);
    // Runs after the setting has changed, so switching off gives no pulse.
    if (on) game->PlayHaptic(HapticKind::MediumImpact);
}

} // namespace kb
