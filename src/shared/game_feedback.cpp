/*
 * Passes sounds and pulses on to the run's services, skipping any that is null. The haptics switch
 * is read at each pulse, so a change counts at once.
 */
#include "shared/game_feedback.h"

#include "engine/core/services.h"
#include "engine/platform/settings_file.h"
#include "engine/platform/sound_player.h"

namespace kb {

void GameFeedback::Sound(std::string_view name) const {
    if (services_.sound) services_.sound->Play(name);
}

bool GameFeedback::HapticsOn() const { return services_.settings && services_.settings->GetInt(kHapticKey, 1) == 1; }

void GameFeedback::Haptic(HapticKind kind) const {
    if (services_.haptics && HapticsOn()) services_.haptics->Play(kind);
}

} // namespace kb
