/*
 * Answers a click with an animation and a haptic pulse; either one still happens if the other's
 * target is absent.
 */
#include "ui/ui_button_skin.h"

#include "engine/anim/animator.h"
#include "flow/game_manager.h"

namespace kb {

void UIButtonSkin::OnCreate() { m_animator = GetBehaviour<Animator>(); }

void UIButtonSkin::OnBtnClick() {
    if (Animator* a = m_animator.Get()) a->Play("SkinBtnShow");
    if (GameManager* game = GameManager::Instance()) game->PlayHaptic(HapticKind::MediumImpact);
}

} // namespace kb
