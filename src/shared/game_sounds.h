#pragma once
// The game's sound effects, made in code at start-up (no sound files), and
// the names the game plays them by. Every name is also the `sound{name}`
// trace event of the moment it marks.
#include <string>
#include <string_view>
#include <vector>

namespace kb {

class SoundPlayer;

namespace game_sound {
inline constexpr std::string_view kShot = "shot";               ///< the guns fire
inline constexpr std::string_view kHit = "hit";                 ///< a bullet strikes an enemy
inline constexpr std::string_view kEnemyDeath = "enemy_death";
inline constexpr std::string_view kPlayerDeath = "player_death";
inline constexpr std::string_view kCoin = "coin";               ///< one coin arrives in the counter
inline constexpr std::string_view kWin = "win";
inline constexpr std::string_view kLose = "lose";
inline constexpr std::string_view kUiPress = "ui_press";        ///< a button is clicked
inline constexpr std::string_view kSkinPick = "skin_pick";      ///< a colour of the row is picked
inline constexpr std::string_view kPurchase = "purchase";       ///< coins are spent in the shop or on a colour
inline constexpr std::string_view kRefused = "refused";         ///< a locked colour is tapped without the coins for it
} // namespace game_sound

/// Makes every sound above in `player`.
void AddGameSounds(SoundPlayer& player);
/// The names above, for the content loader's check.
std::vector<std::string> GameSoundNames();

} // namespace kb
