/*
 * Shows one trophy's reward as either a coin amount or a coloured swatch. Show picks a trophy
 * index, asks TrophyRewards for its reward and switches the parts to match; a negative index hides
 * the panel and ends there, and a negative skin means coins.
 */
#include "ui/ui_trophy_reward.h"

#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "flow/trophy_rewards.h"
#include "ui/color_scheme_row.h"

#include <string>

namespace kb {
namespace {

// Accepts null, so Show can pass on a reference's result unchecked.
void SetActive(SceneObject* object, bool active) {
    if (object) object->SetActive(active);
}

} // namespace

void UITrophyReward::Declare(Declaration<UITrophyReward>& d) {
    d.Field("_justWon", &UITrophyReward::_justWon, "true: the trophy the last win earned; false: the next one")
        .Field("_panel", &UITrophyReward::_panel, "holds the rest; hidden when there is nothing to show")
        .Field("_coins", &UITrophyReward::_coins, "shown for a coin reward")
        .Field("_coinsText", &UITrophyReward::_coinsText, "the coins")
        .Field("_skin", &UITrophyReward::_skin, "the swatch of a scheme reward")
        .Field("_row", &UITrophyReward::_row, "the colour row, for the schemes' colours");
}

void UITrophyReward::Show() {
    UIElement::Show();
    const GameManager* game = GameManager::Instance();
    const TrophyRewards* trophies = TrophyRewards::Instance();
    int trophy = -1;
    // Integer division gives the next trophy's index: with 5 levels per trophy, level numbers 0 to
    // 4 give 0 and 5 gives 1. The divisor must not be 0.
    if (game && trophies) trophy = _justWon ? game->LastTrophy() : game->LevelNum() / trophies->_levelsPerTrophy;
    SetActive(_panel.Get(), trophy >= 0);
    // Past this point trophies is not null, since the index leaves -1 only when both instances
    // exist.
    if (trophy < 0) return;
    const TrophyRewards::Reward reward = trophies->RewardOf(trophy);
    SetActive(_coins.Get(), reward.skin < 0);
    if (Text* text = _coinsText.Get()) text->text = "+" + std::to_string(reward.coins);
    Image* swatch = _skin.Get();
    SetActive(swatch ? &swatch->Owner() : nullptr, reward.skin >= 0);
    if (const ColorSchemeRow* row = _row.Get(); swatch && row && reward.skin >= 0) swatch->color = row->SwatchColor(reward.skin);
}

} // namespace kb
