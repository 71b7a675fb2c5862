#pragma once
// The upgrade shop: sells upgrade steps for coins. It shows bought/maximum
// (3/10), what the steps do (the bullets' push: "PUSH +30% → +40%"), the
// next step's price and a buy button that is usable only when the coins
// reach the price; with every step bought it shows its MAX look.
// Everything shown is derived from the stored steps and coins when the shop
// is shown and after each purchase.
#include "ui/ui_element.h"

#include <string>
#include <vector>

namespace kb {

class Button;
class Text;

class UIUpgrade final : public UIElement {
public:
    static constexpr const char* kTypeName = "UIUpgrade";

    std::vector<int> _listPrices;     ///< scene: entry k is the price of step k + 1, in coins
    Ref<Button> _button;              ///< scene: the buy button; only its interactable flag is changed
    Ref<Text> _textCurUpgrade;        ///< scene: shows bought/maximum
    Ref<SceneObject> _objCanUpgrade;  ///< scene: shown when the next step is affordable
    Ref<SceneObject> _btnGray;        ///< scene: the greyed look, shown when it is not
    Ref<Text> _textPrice;             ///< scene: the next step's price
    Ref<SceneObject> _objMax;         ///< scene: shown when every step is bought
    Ref<Text> _textEffect;            ///< scene: the push the steps bought give, and the next one's

    static void Declare(Declaration<UIUpgrade>& d);

    void Show() override;
    /// Buys one step if one is left and affordable; otherwise changes nothing.
    void Upgrade();
    /// Draws the shop again from the stored steps and coins (after coins
    /// were spent elsewhere).
    void Refresh() { UpdateVisual(); }

    /// "PUSH +30% → +40%": the effect of `bought` steps and of the next one, if any.
    static std::string EffectText(float pushNow, float pushNext, bool last);

    void OnCreate() override { _maxUpgrade = int(_listPrices.size()); }

private:
    void UpdateVisual();
    int CalculateUpgradePrice() const;

    int _maxUpgrade = 0;
};

} // namespace kb
