#pragma once
// The loading screen: its logo plays "ShowLogo" while the start-up delay runs.
#include "ui/ui_element.h"

namespace kb {

class Animator;

class UILoadingScreen final : public UIElement {
public:
    static constexpr const char* kTypeName = "UILoadingScreen";

    Ref<Animator> _logoAnimator; ///< scene: the logo's animator, with a state ShowLogo

    static void Declare(Declaration<UILoadingScreen>& d) {
        d.Field("_logoAnimator", &UILoadingScreen::_logoAnimator, "the logo's animator, with a state ShowLogo");
    }

    void OnStart() override;
};

} // namespace kb
