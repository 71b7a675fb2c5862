#pragma once
// The lose screen: its panel plays "ShowPanel" each time it is shown.
#include "ui/ui_element.h"

namespace kb {

class Animator;

class UILoseScreen final : public UIElement {
public:
    static constexpr const char* kTypeName = "UILoseScreen";

    Ref<Animator> _animator; ///< scene: the panel's animator, with a state ShowPanel

    static void Declare(Declaration<UILoseScreen>& d) {
        d.Field("_animator", &UILoseScreen::_animator, "the panel's animator, with a state ShowPanel");
    }

    void Show() override;
};

} // namespace kb
