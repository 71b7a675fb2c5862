#pragma once
// The game's sound effects and haptic pulses, played through the run's
// services, so the actors that make them need nothing of the level's
// rules. A scene given no sound or no haptics stays silent. Haptics pass
// the player's switch: a pulse plays only while the stored
// "HapticEnabled" reads exactly 1 (unset reads as on).
#include "engine/platform/haptics.h"

#include <string_view>

namespace kb {

class Services;

class GameFeedback {
public:
    /// The settings key of the haptics switch.
    static constexpr const char* kHapticKey = "HapticEnabled";

    explicit GameFeedback(const Services& services) : services_(services) {}

    /// Plays the named sound effect (game_sound::k...).
    void Sound(std::string_view name) const;
    /// Whether the player has haptics on; off without settings.
    bool HapticsOn() const;
    /// One pulse of `kind` when haptics are on.
    void Haptic(HapticKind kind) const;

private:
    const Services& services_;
};

} // namespace kb
