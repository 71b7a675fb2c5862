/*
 * Flips the sound setting in GameManager and sets the picture from the value read back. The same
 * refresh on start and on enable picks up changes made elsewhere while the switch was hidden.
 */
#include "ui/ui_button_sound.h"

#include "flow/game_manager.h"

namespace kb {

void UIButtonSound::Declare(Declaration<UIButtonSound>& d) {
    d.Field("_soundOnImage", &UIButtonSound::_soundOnImage, "the picture shown while sound effects are on")
        .Method("OnClickBtn", &UIButtonSound::OnClickBtn);
}

void UIButtonSound::OnClickBtn() {
    if (GameManager* game = GameManager::Instance()) game->SetSoundEnabled(!game->SoundEnabled());
    UpdateSound();
}

void UIButtonSound::UpdateSound() {
    const GameManager* game = GameManager::Instance();
    // Without a GameManager the picture stays as it is.
    if (!game) return;
    if (SceneObject* image = _soundOnImage.Get()) image->SetActive(game->SoundEnabled());
}

} // namespace kb
