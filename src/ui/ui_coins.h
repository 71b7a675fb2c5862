#pragma once
// The coin counter: shows the player's coin total when it is shown and
// whenever UpdateText is called (after the win screen's coins arrive, after
// a purchase). Between those it keeps the total it last showed.
#include "engine/core/scene_instance.h"
#include "ui/ui_element.h"

namespace kb {

class Text;

class UICoins final : public UIElement {
public:
    static constexpr const char* kTypeName = "UICoins";

    Ref<Text> _textCoinsCnt; ///< scene: shows the coin total

    static void Declare(Declaration<UICoins>& d);

    /// The live counter (the last one created).
    static UICoins* Instance() { return SceneInstance<UICoins>::Get(); }

    void Show() override;
    /// The text becomes the current coin total in decimal digits.
    void UpdateText();

    void OnCreate() override { SceneInstance<UICoins>::Set(*this); }
};

} // namespace kb
