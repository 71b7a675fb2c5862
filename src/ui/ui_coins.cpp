/*
 * Copies the coin total from GameManager into a text when shown or asked; there is no per-frame
 * polling.
 */
#include "ui/ui_coins.h"

#include "engine/ui/text.h"
#include "flow/game_manager.h"

#include <string>

namespace kb {

void UICoins::Declare(Declaration<UICoins>& d) {
    d.Field("_textCoinsCnt", &UICoins::_textCoinsCnt, "the text that shows the coin total");
}

void UICoins::Show() {
    UIElement::Show();
    UpdateText();
}

void UICoins::UpdateText() {
    const GameManager* game = GameManager::Instance();
    // The old number stays if the text or the game is absent.
    if (Text* text = _textCoinsCnt.Get(); text && game) text->text = std::to_string(game->Coins());
}

} // namespace kb
