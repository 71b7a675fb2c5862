/*
 * Activates the element first, then starts its panel animation.
 */
#include "ui/ui_lose_screen.h"

#include "engine/anim/animator.h"

namespace kb {

void UILoseScreen::Show() {
    UIElement::Show();
    if (Animator* a = _animator.Get()) a->Play("ShowPanel");
}

} // namespace kb
