/*
 * Builds the title from the prefix and the game's level number, and writes it before the element
 * becomes active.
 */
#include "ui/ui_level_title.h"

#include "engine/ui/text.h"
#include "flow/game_manager.h"

#include <fmt/format.h>

namespace kb {

void UILevelTitle::Declare(Declaration<UILevelTitle>& d) {
    d.Field("titleText", &UILevelTitle::titleText, "the text that shows the title")
        .Field("prefix", &UILevelTitle::prefix, "the word put before the level number");
}

// Level numbers count from 0 in the game: "LEVEL" and 0 give "LEVEL 1".
std::string UILevelTitle::Title(const std::string& prefix, int levelNum) { return fmt::format("{0} {1}", prefix, levelNum + 1); }

void UILevelTitle::Show() {
    const GameManager* game = GameManager::Instance();
    // Without a text or a game the earlier title stays.
    if (Text* text = titleText.Get(); text && game) text->text = Title(prefix, game->LevelNum());
    UIElement::Show();
}

} // namespace kb
