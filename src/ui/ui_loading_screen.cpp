/*
 * Starts the logo's animation once, when the element starts.
 */
#include "ui/ui_loading_screen.h"

#include "engine/anim/animator.h"

namespace kb {

void UILoadingScreen::OnStart() {
    if (Animator* a = _logoAnimator.Get()) a->Play("ShowLogo");
}

} // namespace kb
