#pragma once
// The skin button: a press plays "SkinBtnShow" on its own animator, pulses
// and puts on the next colour scheme the player owns (the colour row picks
// it and scrolls to it). It shows how many schemes are owned. Its object
// must carry an Animator.
#include "ui/ui_element.h"

namespace kb {

class Animator;
class ColorSchemeRow;
class Text;

class UIButtonSkin final : public UIElement {
public:
    static constexpr const char* kTypeName = "UIButtonSkin";

    Ref<ColorSchemeRow> _row; ///< scene: the colour row whose schemes the button goes through
    Ref<Text> _countText;     ///< scene: shows owned/all

    static void Declare(Declaration<UIButtonSkin>& d);

    void Show() override;
    void OnBtnClick();
    /// Shows the count again (after a scheme was bought).
    void Refresh() { ShowCount(); }

    void OnCreate() override;

private:
    void ShowCount();

    Ref<Animator> m_animator;
};

} // namespace kb
