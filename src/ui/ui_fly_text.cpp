/*
 * Keeps the animated object inactive until Play activates it and starts its animation.
 */
#include "ui/ui_fly_text.h"

#include "engine/anim/animator.h"

namespace kb {

void UIFlyText::Declare(Declaration<UIFlyText>& d) {
    d.Field("_animator", &UIFlyText::_animator, "the flying text's animator, with a state FlyText").Method("Play", &UIFlyText::Play);
}

void UIFlyText::Show() {
    UIElement::Show();
    // Hides a text left active by an earlier Play when the panel is shown again.
    if (Animator* a = _animator.Get()) a->Owner().SetActive(false);
}

void UIFlyText::Play() {
    Animator* a = _animator.Get();
    if (!a) return;
    if (!a->Owner().ActiveInHierarchy()) a->Owner().SetActive(true);
    a->Play("FlyText");
}

} // namespace kb
