/*
 * Writes the reward into the text just before the element becomes active, so it appears with the
 * current amount. Without a GameManager the text is unchanged.
 */
#include "ui/ui_level_reward.h"

#include "engine/ui/text.h"
#include "flow/game_manager.h"

#include <string>

namespace kb {

void UILevelReward::Declare(Declaration<UILevelReward>& d) { d.Field("_text", &UILevelReward::_text, "the text that shows the reward"); }

void UILevelReward::Show() {
    const GameManager* game = GameManager::Instance();
    if (Text* text = _text.Get(); text && game) text->text = "+" + std::to_string(game->GetCoinsAddByLvl());
    UIElement::Show();
}

} // namespace kb
