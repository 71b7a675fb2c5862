/*
 * Reads and flips one of two GameManager settings, chosen by the kind given at construction; it
 * keeps no copy, so separate switches of one kind agree.
 */
#include "ui/setting_switch.h"

#include "flow/game_manager.h"

namespace kb {

bool SettingSwitch::On() const {
    const GameManager* game = GameManager::Instance();
    if (!game) return false;
    return kind_ == Kind::Sound ? game->SoundEnabled() : game->HapticEnabled();
}

bool SettingSwitch::Toggle() const {
    GameManager* game = GameManager::Instance();
    if (!game) return false;
    const bool on = !On();
    if (kind_ == Kind::Sound) game->SetSoundEnabled(on);
    else game->SetHapticEnabled(on);
    return on;
}

} // namespace kb
