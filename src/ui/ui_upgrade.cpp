/*
 * Sells upgrade steps for coins and draws the shop from the game's stored step counter and
 * balance. UpdateVisual reads both from GameManager and derives the texts, the looks and the
 * button's flag from them; Show runs it before the element appears, Upgrade after a purchase.
 * CalculateUpgradePrice serves the display and the purchase alike, so the price shown is the price
 * charged. OnCreate has to run first, because it takes the maximum from the length of the price
 * list.
 */
#include "ui/ui_upgrade.h"

#include "engine/ui/button.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "shared/game_feedback.h"
#include "shared/game_sounds.h"
#include "ui/ui_coins.h"

#include <cmath>
#include <string>

namespace kb {
namespace {

// A push is a factor: 1.3 means 30 % more. In float, (1.3 - 1) * 100 comes out just under 30, so
// it is rounded; cutting off would show "+29%".
std::string Percent(float push) { return "+" + std::to_string(int(std::lround((push - 1.f) * 100.f))) + "%"; }

void SetActive(const Ref<SceneObject>& object, bool active) {
    if (SceneObject* o = object.Get()) o->SetActive(active);
}

} // namespace

void UIUpgrade::Declare(Declaration<UIUpgrade>& d) {
    d.Field("_listPrices", &UIUpgrade::_listPrices, "price of each upgrade step, in coins")
        .Range(0, 1e9)
        .Field("_button", &UIUpgrade::_button, "the buy button")
        .Field("_textCurUpgrade", &UIUpgrade::_textCurUpgrade, "shows bought/maximum")
        .Field("_objCanUpgrade", &UIUpgrade::_objCanUpgrade, "shown when the next step is affordable")
        .Field("_btnGray", &UIUpgrade::_btnGray, "the greyed look, shown when it is not")
        .Field("_textPrice", &UIUpgrade::_textPrice, "shows the next step's price")
        .Field("_objMax", &UIUpgrade::_objMax, "shown when every step is bought")
        .Field("_textEffect", &UIUpgrade::_textEffect, "shows the push the steps give")
        .Method("Upgrade", &UIUpgrade::Upgrade);
}

void UIUpgrade::Show() {
    UpdateVisual();
    UIElement::Show();
}

std::string UIUpgrade::EffectText(float pushNow, float pushNext, bool last) {
    return "PUSH " + Percent(pushNow) + (last ? std::string() : " → " + Percent(pushNext));
}

int UIUpgrade::CalculateUpgradePrice() const {
    const GameManager* game = GameManager::Instance();
    if (!game || _listPrices.empty()) return 0;
    // The counter is also the index of the next step: with 3 steps bought, entry 3 prices the
    // fourth. At the maximum the last entry is used, which keeps the index inside the list.
    int index = game->UpgradeElement();
    if (index >= _maxUpgrade) index = _maxUpgrade - 1;
    // A negative stored counter is outside the data; it prices the first step.
    if (index < 0) index = 0;
    return _listPrices[size_t(index)];
}

void UIUpgrade::UpdateVisual() {
    const GameManager* game = GameManager::Instance();
    if (!game) return;
    const int bought = game->UpgradeElement();
    if (Text* t = _textCurUpgrade.Get()) t->text = std::to_string(bought) + "/" + std::to_string(_maxUpgrade);
    if (Text* t = _textEffect.Get()) t->text = EffectText(game->BulletPushAt(bought), game->BulletPushAt(bought + 1), bought >= _maxUpgrade);
    Button* button = _button.Get();
    if (_maxUpgrade == bought) {
        SetActive(_objMax, true);
        SetActive(_objCanUpgrade, false);
        if (button) button->SetInteractable(false);
        return;
    }
    const int price = CalculateUpgradePrice();
    if (Text* t = _textPrice.Get()) t->text = std::to_string(price);
    const bool affordable = game->Coins() >= price;
    SetActive(_btnGray, !affordable);
    SetActive(_objCanUpgrade, affordable);
    if (button) button->SetInteractable(affordable);
}

void UIUpgrade::Upgrade() {
    GameManager* game = GameManager::Instance();
    // Both conditions are tested here again, so a call made while the button is greyed changes
    // nothing.
    if (!game || game->UpgradeElement() >= _maxUpgrade) return;
    const int price = CalculateUpgradePrice();
    if (game->Coins() < price) return;
    game->BuyUpgrade(price);
    if (UICoins* coins = UICoins::Instance()) coins->UpdateText();
    GameFeedback(GetServices()).Sound(game_sound::kPurchase);
    UpdateVisual();
}

} // namespace kb
