#pragma once
// What a trophy of the road gives, shown: its coins ("+150" by a coin) or
// the colour scheme it unlocks (a swatch in its colour). On the trophy
// road it shows the trophy of the stretch being played; on the win screen
// (`_justWon`) the trophy the win has just earned, and nothing when it
// earned none.
#include "ui/ui_element.h"

namespace kb {

class ColorSchemeRow;
class Image;
class Text;

class UITrophyReward final : public UIElement {
public:
    static constexpr const char* kTypeName = "UITrophyReward";

    bool _justWon = false;     ///< scene: the trophy the last win earned, rather than the next one
    Ref<SceneObject> _panel;   ///< scene: holds the rest; hidden when there is nothing to show
    Ref<SceneObject> _coins;   ///< scene: shown for a coin reward
    Ref<Text> _coinsText;      ///< scene: the coins, "+150"
    Ref<Image> _skin;          ///< scene: the swatch, shown for a scheme, in its colour
    Ref<ColorSchemeRow> _row;  ///< scene: where the schemes' colours come from

    static void Declare(Declaration<UITrophyReward>& d);

    void Show() override;
};

} // namespace kb
