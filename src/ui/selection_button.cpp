/*
 * Turns a press on a button into either a selection or a drag of its row. Initialize must run
 * first: it registers the press and release callbacks and gathers the buttons that a selection
 * deselects. OnPressed then records where the pointer went down, OnFrame compares the pointer with
 * that point while the press lasts, and OnReleased selects only if no drag began.
 */
#include "ui/selection_button.h"

#include "engine/core/services.h"
#include "engine/anim/scale_tween.h"
#include "engine/input/pointer.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "ui/extension_methods.h"
#include "ui/selection_group_scroll_rect.h"

#include <glm/geometric.hpp>

namespace kb {
namespace {

constexpr float kSelectedScale = 1.15f;
constexpr float kScaleSeconds = 0.15f;

} // namespace

void SelectionButton::Declare(Declaration<SelectionButton>& d) {
    d.Field("_icon", &SelectionButton::_icon, "the picture that ApplyInfo changes")
        .Field("_groupScrollRect", &SelectionButton::_groupScrollRect, "the row this button scrolls; may be empty")
        .Field("isSelectable", &SelectionButton::isSelectable, "the button can be selected; default false")
        .Method("Select", &SelectionButton::Select)
        .Method("Deselect", &SelectionButton::Deselect);
}

// Both resting sizes are multiples of this x scale, so tweens under way never alter the size a
// button returns to.
void SelectionButton::OnCreate() { baseScale = GetTransform().LocalScale().x; }

void SelectionButton::Initialize(const std::vector<SelectionButton*>& selectionGroupButtons) {
    Button_ = GetBehaviour<Button>();
    ButtonImage_ = GetBehaviour<Image>();
    _groupOtherButtons.clear();
    // Leaves this button out: a repeated Select would otherwise reach its own Deselect through
    // OnSelected and shrink it.
    for (SelectionButton* b : selectionGroupButtons)
        if (b != this) _groupOtherButtons.emplace_back(b);
    // The callbacks hold a Ref and look the button up on each call, so they do nothing when it
    // yields null.
    Ref<SelectionButton> self(this);
    ExtensionMethods::ApplySelectionAttributes(
        *this, [self] { if (SelectionButton* b = self.Get()) b->OnPressed(); },
        [self] { if (SelectionButton* b = self.Get()) b->OnReleased(); }, true, 0.f, 0.3f);
}

void SelectionButton::OnPressed() {
    touchPivot = Vec3(GetServices().GetPointer().Position(), 0.f);
    isPressing = true;
    isScrollingInitiated = false;
}

void SelectionButton::OnFrame() {
    SelectionGroupScrollRect* group = _groupScrollRect.Get();
    if (!isPressing || !group || isScrollingInitiated) return;
    const Vec3 pointer(GetServices().GetPointer().Position(), 0.f);
    // Distance in any direction counts and must exceed the threshold: with a threshold of 10, a
    // pointer 6 across and 8 down has travelled exactly 10 and does not scroll yet.
    if (glm::length(pointer - touchPivot) > group->scrollThreshold) {
        isScrollingInitiated = true;
        group->StartScrolling();
    }
}

void SelectionButton::OnReleased() {
    isPressing = false;
    // Comes before the drag check, so a selected button is sent to its enlarged size even when the
    // release ends a drag.
    if (isSelectable && isSelected) ScaleTween::To(GetTransform(), baseScale * kSelectedScale, kScaleSeconds);
    if (isScrollingInitiated) {
        if (SelectionGroupScrollRect* group = _groupScrollRect.Get()) group->isScrolling = false;
    } else {
        Select();
    }
}

void SelectionButton::Select() {
    if (!isSelectable) return;
    ScaleTween::To(GetTransform(), baseScale * kSelectedScale, kScaleSeconds);
    OnSelected();
    isSelected = true;
}

void SelectionButton::Deselect() {
    // Buttons that are not selected return here, so OnSelected can call this on the whole group
    // and only a selected one shrinks.
    if (!isSelected) return;
    ScaleTween::To(GetTransform(), baseScale, kScaleSeconds);
    OnDeselected();
    isSelected = false;
}

void SelectionButton::OnSelected() {
    for (const Ref<SelectionButton>& other : _groupOtherButtons)
        if (SelectionButton* b = other.Get()) b->Deselect();
}

void SelectionButton::ApplyInfo(const std::string& iconSprite) {
    if (Image* icon = _icon.Get()) icon->sprite = iconSprite;
}

} // namespace kb
