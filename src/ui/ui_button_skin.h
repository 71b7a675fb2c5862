#pragma once
// The skin button: a press plays "SkinBtnShow" on its own animator and
// pulses. Its object must carry an Animator.
#include "ui/ui_element.h"

namespace kb {

class Animator;

class UIButtonSkin final : public UIElement {
public:
    static constexpr const char* kTypeName = "UIButtonSkin";

    static void Declare(Declaration<UIButtonSkin>& d) { d.Method("OnBtnClick", &UIButtonSkin::OnBtnClick); }

    void OnBtnClick();

    void OnCreate() override;

private:
    Ref<Animator> m_animator;
};

} // namespace kb
