/*
 * Handles a click in a fixed order: animation, pulse, next owned scheme, then the count. The
 * count, such as 3/8, is rebuilt from the row rather than stored.
 */
#include "ui/ui_button_skin.h"

#include "engine/anim/animator.h"
#include "engine/ui/text.h"
#include "flow/game_manager.h"
#include "ui/color_scheme_row.h"

#include <string>

namespace kb {

void UIButtonSkin::Declare(Declaration<UIButtonSkin>& d) {
    d.Field("_row", &UIButtonSkin::_row, "the colour row the button goes through")
        .Field("_countText", &UIButtonSkin::_countText, "shows the schemes owned out of all")
        .Method("OnBtnClick", &UIButtonSkin::OnBtnClick);
}

void UIButtonSkin::OnCreate() { m_animator = GetBehaviour<Animator>(); }

void UIButtonSkin::Show() {
    UIElement::Show();
    ShowCount();
}

void UIButtonSkin::ShowCount() {
    const ColorSchemeRow* row = _row.Get();
    // Needs both the text and the row; if either is absent the label keeps its last content.
    if (Text* text = _countText.Get(); text && row) text->text = std::to_string(row->OwnedCount()) + "/" + std::to_string(row->Count());
}

void UIButtonSkin::OnBtnClick() {
    if (Animator* a = m_animator.Get()) a->Play("SkinBtnShow");
    if (GameManager* game = GameManager::Instance()) game->PlayHaptic(HapticKind::MediumImpact);
    // Comes before ShowCount, so the label is built from the row as the pick leaves it.
    if (ColorSchemeRow* row = _row.Get()) row->PickNextOwned();
    ShowCount();
}

} // namespace kb
