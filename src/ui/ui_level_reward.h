#pragma once
// The win screen's reward line: "+" and the coins a won level adds, read
// from the game when it is shown, so it always says what the counter gains.
#include "ui/ui_element.h"

namespace kb {

class Text;

class UILevelReward final : public UIElement {
public:
    static constexpr const char* kTypeName = "UILevelReward";

    Ref<Text> _text; ///< scene: shows the reward

    static void Declare(Declaration<UILevelReward>& d);

    void Show() override;
};

} // namespace kb
