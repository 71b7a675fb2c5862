/*
 * Flips the haptics setting on a click, then sets the picture from the stored value, as it also
 * does at start.
 */
#include "ui/ui_button_haptic.h"

#include "flow/game_manager.h"
#include "ui/setting_switch.h"

namespace kb {

void UIButtonHaptic::Declare(Declaration<UIButtonHaptic>& d) {
    d.Field("_hapticOnImage", &UIButtonHaptic::_hapticOnImage, "the picture shown while haptics are on")
        .Method("OnClickBtn", &UIButtonHaptic::OnClickBtn);
}

void UIButtonHaptic::OnClickBtn() {
    SettingSwitch(SettingSwitch::Kind::Haptics).Toggle();
    UpdateHaptic();
}

void UIButtonHaptic::UpdateHaptic() {
    GameManager* game = GameManager::Instance();
    if (!game) return;
    const bool on = SettingSwitch(SettingSwitch::Kind::Haptics).On();
    if (SceneObject* image = _hapticOnImage.Get()) image->SetActive(on);
    // The setting was read after the flip, so switching haptics off gives no pulse.
    if (on) game->PlayHaptic(HapticKind::MediumImpact);
}

} // namespace kb
