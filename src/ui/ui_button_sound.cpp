/*
 * Flips the sound setting on a click and sets the picture from the stored value, which is also
 * read at start and on each enable.
 */
#include "ui/ui_button_sound.h"

#include "flow/game_manager.h"
#include "ui/setting_switch.h"

namespace kb {

void UIButtonSound::Declare(Declaration<UIButtonSound>& d) {
    d.Field("_soundOnImage", &UIButtonSound::_soundOnImage, "the picture shown while sound effects are on")
        .Method("OnClickBtn", &UIButtonSound::OnClickBtn);
}

void UIButtonSound::OnClickBtn() {
    SettingSwitch(SettingSwitch::Kind::Sound).Toggle();
    UpdateSound();
}

void UIButtonSound::UpdateSound() {
    // Without a manager the picture keeps its present state.
    if (!GameManager::Instance()) return;
    if (SceneObject* image = _soundOnImage.Get()) image->SetActive(SettingSwitch(SettingSwitch::Kind::Sound).On());
}

} // namespace kb
