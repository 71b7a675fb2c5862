#include "shared/game_sounds.h"

#include "engine/platform/sound_player.h"

#include <string>

namespace kb {

std::vector<std::string> GameSoundNames() {
    using namespace game_sound;
    std::vector<std::string> names;
    for (std::string_view name : {kShot, kHit, kEnemyDeath, kPlayerDeath, kCoin, kWin, kLose, kUiPress, kSkinPick, kPurchase, kRefused}) names.emplace_back(name);
    return names;
}

void AddGameSounds(SoundPlayer& player) {
    using namespace game_sound;
    // Pitches of the fanfares: C5 E5 G5 C6 and G4 E4 C4.
    constexpr float C4 = 261.6f, E4 = 329.6f, G4 = 392.f, C5 = 523.3f, E5 = 659.3f, G5 = 784.f, C6 = 1046.5f;
    auto add = [&](std::string_view name, std::vector<Note> notes) { player.Add(std::string(name), notes); };
    // A crack of noise, then a falling thump: recoil you can hear.
    add(kShot, {{Wave::Noise, 0.f, 0.f, 0.045f, 0.45f, 0.001f}, {Wave::Square, 180.f, 60.f, 0.07f, 0.3f, 0.002f}});
    add(kHit, {{Wave::Square, 900.f, 260.f, 0.06f, 0.3f, 0.002f}});
    add(kEnemyDeath, {{Wave::Triangle, 420.f, 90.f, 0.35f, 0.55f, 0.004f}, {Wave::Noise, 0.f, 0.f, 0.08f, 0.2f, 0.002f}});
    add(kPlayerDeath, {{Wave::Square, 320.f, 55.f, 0.55f, 0.4f, 0.005f}, {Wave::Sine, 70.f, 35.f, 0.35f, 0.6f, 0.01f}});
    add(kCoin, {{Wave::Square, 988.f, 988.f, 0.05f, 0.22f, 0.002f}, {Wave::Square, 1319.f, 1319.f, 0.14f, 0.22f, 0.002f}});
    add(kWin, {{Wave::Triangle, C5, C5, 0.11f, 0.5f, 0.005f},
               {Wave::Triangle, E5, E5, 0.11f, 0.5f, 0.005f},
               {Wave::Triangle, G5, G5, 0.11f, 0.5f, 0.005f},
               {Wave::Triangle, C6, C6, 0.35f, 0.55f, 0.005f}});
    add(kLose, {{Wave::Triangle, G4, G4, 0.18f, 0.5f, 0.005f},
                {Wave::Triangle, E4, E4, 0.18f, 0.5f, 0.005f},
                {Wave::Triangle, C4, C4 * 0.85f, 0.45f, 0.5f, 0.005f}});
    add(kUiPress, {{Wave::Sine, 1300.f, 900.f, 0.035f, 0.35f, 0.002f}});
    // A soft rising blip: a colour put on.
    add(kSkinPick, {{Wave::Triangle, 660.f, 990.f, 0.09f, 0.45f, 0.003f}});
    // A till: two bright notes, then a shimmer of noise.
    add(kPurchase, {{Wave::Square, E5, E5, 0.06f, 0.25f, 0.002f},
                    {Wave::Square, C6, C6, 0.12f, 0.25f, 0.002f},
                    {Wave::Noise, 0.f, 0.f, 0.1f, 0.08f, 0.002f}});
    // A low buzz falling away: not now.
    add(kRefused, {{Wave::Square, 150.f, 110.f, 0.16f, 0.3f, 0.004f}});
}

} // namespace kb
