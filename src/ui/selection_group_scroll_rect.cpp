/*
 * Moves a row sideways with the pointer and keeps its local x between two borders. Initialize
 * works out the borders once from the geometry of row and window and hooks up the row's pointer
 * events. StartScrolling stores the pointer and row positions as pivots, and OnFrame places the
 * row by the pointer's travel from them until isScrolling is cleared. ScrollToShow moves the row
 * through the same clamp without a drag.
 */
#include "ui/selection_group_scroll_rect.h"

#include "engine/core/services.h"
#include "engine/core/scene.h"
#include "engine/input/pointer.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace kb {

void SelectionGroupScrollRect::Declare(Declaration<SelectionGroupScrollRect>& d) {
    d.Field("content", &SelectionGroupScrollRect::content, "the row of buttons")
        .Field("viewport", &SelectionGroupScrollRect::viewport, "the visible window over the row")
        .Field("scrollThreshold", &SelectionGroupScrollRect::scrollThreshold, "pixels of travel before a press on a button scrolls")
        .Range(0, 1e4)
        .Method("Initialize", &SelectionGroupScrollRect::Initialize)
        .Method("StartScrolling", &SelectionGroupScrollRect::StartScrolling)
        .Method("StopScrolling", &SelectionGroupScrollRect::StopScrolling);
}

void SelectionGroupScrollRect::Initialize() {
    if (isInitialized) return;
    RectTransform* row = content.Get();
    const RectTransform* window = viewport.Get();
    // Comes before the borders are computed, because they depend on the row's position and width,
    // which the offsets affect.
    if (row) {
        const float left = row->OffsetMin().x;
        row->SetOffsetMax(row->OffsetMax() + Vec2(left, 0.f));
        row->SetOffsetMin(Vec2(0.f, row->OffsetMin().y));
    }
    if (row && window) {
        const float vx = window->GetTransform().LocalPosition().x, vw = window->Width();
        const float cx = row->GetTransform().LocalPosition().x, cw = row->Width();
        // Local positions are taken as centres. With a window at 0, 400 wide, and a row at 100,
        // 1000 wide, the lower border is 200 - 600 + 100 = -300 and the upper is -200 + 400 + 100
        // = 300. At -300 the row's right edge stands at 200, level with the window's.
        minScrollCoordX = (vx + vw * 0.5f) - (cx + cw * 0.5f) + cx;
        maxScrollCoordX = (vx - vw * 0.5f) - (cx - cw * 0.5f) + cx;
    }
    if (row) {
        SceneObject& object = row->Owner();
        // An EventTrigger already on the row is emptied and disabled before it is destroyed, so it
        // stops reacting whenever the destruction takes effect.
        if (EventTrigger* old = object.GetBehaviour<EventTrigger>()) {
            old->RemoveAllListeners();
            old->SetEnabled(false);
            GetScene().Destroy(old);
        }
        EventTrigger& trigger = *object.AddBehaviour<EventTrigger>();
        Ref<SelectionGroupScrollRect> self(this);
        trigger.AddListener(UiEventKind::PointerUp, [self](const UiPointerEvent&) {
            if (SelectionGroupScrollRect* s = self.Get()) s->isScrolling = false;
        });
        trigger.AddListener(UiEventKind::PointerDown, [self](const UiPointerEvent&) {
            if (SelectionGroupScrollRect* s = self.Get()) s->StartScrolling();
        });
    }
    // Set even when a reference was empty; the borders then stay 0 and later calls do not compute
    // them.
    isInitialized = true;
}

void SelectionGroupScrollRect::StartScrolling() {
    // Both pivots are taken together, so the row moves on from where it stands without a jump. If
    // the pointer starts at 500 with the row at -40, reaching 470 asks for -70.
    touchPivot = GetServices().GetPointer().Position();
    if (const RectTransform* row = content.Get()) scrollPivotCoordX = row->GetTransform().LocalPosition().x;
    isScrolling = true;
}

void SelectionGroupScrollRect::OnFrame() {
    RectTransform* row = content.Get();
    if (!isScrolling || !row) return;
    const float x = scrollPivotCoordX + GetServices().GetPointer().Position().x - touchPivot.x;
    row->GetTransform().SetLocalPosition(Vec3(Clamped(x), 0.f, 0.f));
}

// Lower border first, so a row narrower than its window rests on it.
float SelectionGroupScrollRect::Clamped(float x) const { return x < minScrollCoordX ? minScrollCoordX : x > maxScrollCoordX ? maxScrollCoordX : x; }

void SelectionGroupScrollRect::ScrollToShow(const Transform& child, float margin) {
    RectTransform* row = content.Get();
    const RectTransform* window = viewport.Get();
    if (!row || !window || !isInitialized) return;
    float left = window->WorldCorners()[0].x, right = left;
    for (const Vec2& corner : window->WorldCorners()) {
        left = std::min(left, corner.x);
        right = std::max(right, corner.x);
    }
    const float x = child.Position().x;
    // The shift is in pixels. For a window from 0 to 400 and a margin of 50, a child at 380 gives
    // 400 - 430 = -30 and one at 20 gives 0 + 30 = 30. If both sides are too close, the left one
    // wins.
    float shift = 0.f;
    if (x - margin < left) shift = left - (x - margin);
    else if (x + margin > right) shift = right - (x + margin);
    if (shift == 0.f) return;
    const Transform* parent = row->GetTransform().Parent();
    const float unit = parent ? parent->LossyScale().x : 1.f; // pixels per unit of the row's place
    // The division below needs a positive scale; with a zero or mirrored parent the row stays
    // where it is.
    if (unit <= 0.f) return;
    row->GetTransform().SetLocalPosition(Vec3(Clamped(row->GetTransform().LocalPosition().x + shift / unit), 0.f, 0.f));
}

bool SelectionGroupScrollRect::MoreLeft() const {
    const RectTransform* row = content.Get();
    // The half unit of slack keeps a row resting at its border, give or take rounding, from
    // counting as reaching past it.
    return row && isInitialized && row->GetTransform().LocalPosition().x < maxScrollCoordX - 0.5f;
}

bool SelectionGroupScrollRect::MoreRight() const {
    const RectTransform* row = content.Get();
    return row && isInitialized && row->GetTransform().LocalPosition().x > minScrollCoordX + 0.5f;
}

} // namespace kb
