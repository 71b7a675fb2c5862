/*
 * Each frame the active system reads the scene's pointer and routes it through Press, Move and
 * Release, which send events to handlers found by walking up the hierarchy. Press stores the
 * targets for the gesture; Move and Release work from those, and only a click looks again at what
 * lies under the pointer. Deliver both asks whether a behaviour handles a kind and runs it, so
 * searching and sending follow the same rules. Submit comes after the pointer and clicks a button
 * directly, without an event.
 */
#include "engine/ui/event_system.h"

#include "engine/core/scene_object.h"
#include "engine/core/scene.h"
#include "engine/input/keyboard.h"
#include "engine/input/pointer.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/click_handler.h"
#include "engine/ui/drag_handler.h"
#include "engine/ui/end_drag_handler.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/pointer_down_handler.h"
#include "engine/ui/pointer_up_handler.h"
#include "engine/ui/ui_system.h"

#include <glm/geometric.hpp>

namespace kb {

namespace {

// Runs the event on `b` if `b` handles its kind; returns whether it does.
bool Deliver(Behaviour& b, const UiPointerEvent* event, UiEventKind kind) {
    // Tested on each delivery too, so a behaviour disabled by an earlier handler of the same event
    // is skipped.
    if (!b.IsActiveAndEnabled()) return false;
    // A trigger's kinds depend on its listeners, not on its type, so it is asked before the
    // interface casts.
    if (auto* trigger = dynamic_cast<EventTrigger*>(&b)) {
        if (!trigger->Handles(kind)) return false;
        if (event) trigger->Fire(*event);
        return true;
    }
    switch (kind) {
    case UiEventKind::PointerDown:
        if (auto* h = dynamic_cast<PointerDownHandler*>(&b)) {
            if (event) h->OnPointerDown(*event);
            return true;
        }
        return false;
    case UiEventKind::PointerUp:
        if (auto* h = dynamic_cast<PointerUpHandler*>(&b)) {
            if (event) h->OnPointerUp(*event);
            return true;
        }
        return false;
    case UiEventKind::Click:
        if (auto* h = dynamic_cast<ClickHandler*>(&b)) {
            if (event) h->OnPointerClick(*event);
            return true;
        }
        return false;
    case UiEventKind::Drag:
        if (auto* h = dynamic_cast<DragHandler*>(&b)) {
            if (event) h->OnDrag(*event);
            return true;
        }
        return false;
    case UiEventKind::EndDrag:
        if (auto* h = dynamic_cast<EndDragHandler*>(&b)) {
            if (event) h->OnEndDrag(*event);
            return true;
        }
        return false;
    }
    return false;
}

// A null event turns Deliver into a query that runs no handler.
bool Handles(const SceneObject& object, UiEventKind kind) {
    for (const auto& b : object.Behaviours())
        if (Deliver(*b, nullptr, kind)) return true;
    return false;
}

// The first active object from `from` up the hierarchy with a handler of `kind`.
SceneObject* FindHandler(SceneObject* from, UiEventKind kind) {
    // An inactive or dying object is passed over, but the walk continues to its parents.
    for (Transform* t = from ? &from->GetTransform() : nullptr; t; t = t->Parent()) {
        SceneObject& o = t->Owner();
        if (o.ActiveInHierarchy() && !o.IsDestroyPending() && Handles(o, kind)) return &o;
    }
    return nullptr;
}

void Send(SceneObject& target, UiPointerEvent event) {
    event.target = &target;
    // By index: a handler may add behaviours, which wait for the next event.
    const size_t n = target.Behaviours().size();
    // The size is read again on each step because a handler may also shorten the list.
    for (size_t i = 0; i < n && i < target.Behaviours().size(); ++i) Deliver(*target.Behaviours()[i], &event, event.kind);
}

} // namespace

void EventSystem::Declare(Declaration<EventSystem>& d) {
    d.Field("dragThreshold", &EventSystem::dragThreshold, "pixels of travel before a press becomes a drag; default 5")
        .Range(0, 1e4);
}

void EventSystem::OnFrame() {
    UiSystem* ui = UiSystem::Of(GetScene());
    if (!ui || ui->ActiveEventSystem() != this) return;
    const Pointer& pointer = ui->GetPointer();
    if (pointer.Pressed()) Press(pointer.Position(), ui->PointerHit());
    else if (pressing_ && pointer.Held()) Move(pointer.Position());
    // Tested apart from the press, so a tap within one frame completes here; pressing_ shuts out a
    // release whose press was not taken.
    if (pointer.Released() && pressing_) Release(pointer.Position(), ui->PointerHit());
    if (const Keyboard* keys = GetServices().keyboard; keys && keys->WasPressed(Key::Submit)) SubmitFocused();
}

void EventSystem::SubmitFocused() {
    Button* focused = nullptr;
    int focusedOrder = 0;
    for (Button* b : GetScene().FindAll<Button>()) {
        if (!b->IsActiveAndEnabled() || !b->Interactable() || !b->focusable) continue;
        // The game's canvases are all roots: the nearest one decides the order.
        const Canvas* canvas = b->GetBehaviourInParent<Canvas>();
        const int order = canvas ? canvas->sortOrder : 0;
        // With orders -1, 5, 5 the first is taken because nothing is held yet, the second replaces
        // it, and the third, only equal, does not.
        if (!focused || order > focusedOrder) {
            focused = b;
            focusedOrder = order;
        }
    }
    if (focused) focused->Click();
}

// Drops the gesture silently: its targets get no pointer-up or end-of-drag.
void EventSystem::OnDisable() { Reset(); }

void EventSystem::Reset() {
    pressHit_ = nullptr;
    upTarget_ = clickTarget_ = dragTarget_ = nullptr;
    pressing_ = dragging_ = false;
}

void EventSystem::Press(Vec2 position, SceneObject* hit) {
    Reset();
    pressing_ = true;
    pressPosition_ = lastPosition_ = position;
    // Kept in a member across the pointer-down handlers; a Reset during them clears it, and then
    // no targets are stored.
    pressHit_ = hit;
    if (SceneObject* down = FindHandler(hit, UiEventKind::PointerDown)) Send(*down, {UiEventKind::PointerDown, position, Vec2(0.f), position});
    // Found after the pointer-down handlers ran: they may change what handles the rest.
    hit = pressHit_.Get();
    upTarget_ = FindHandler(hit, UiEventKind::PointerUp);
    clickTarget_ = FindHandler(hit, UiEventKind::Click);
    dragTarget_ = FindHandler(hit, UiEventKind::Drag);
}

void EventSystem::Move(Vec2 position) {
    const Vec2 delta = position - lastPosition_;
    lastPosition_ = position;
    SceneObject* drag = dragTarget_.Get();
    if (!drag) return;
    // From a press at (100, 100), reaching (103, 104) is 5 pixels and starts a drag at the default
    // threshold. The flag then stays set even if the pointer comes back.
    if (!dragging_ && glm::length(position - pressPosition_) >= dragThreshold) dragging_ = true;
    if (dragging_ && delta != Vec2(0.f)) Send(*drag, {UiEventKind::Drag, position, delta, pressPosition_});
}

void EventSystem::Release(Vec2 position, SceneObject* hit) {
    const Vec2 delta = position - lastPosition_;
    // Read before any handler runs: handlers may start a new state.
    SceneObject* up = upTarget_.Get();
    SceneObject* click = clickTarget_.Get();
    SceneObject* drag = dragging_ ? dragTarget_.Get() : nullptr;
    const Vec2 pressPosition = pressPosition_;
    // Cleared before the sends, so handlers already see Dragging() as false.
    Reset();
    if (up) Send(*up, {UiEventKind::PointerUp, position, delta, pressPosition});
    // Searched again after pointer-up, whose handlers may have changed what handles clicks. A drag
    // does not cancel the click if the release still leads to the same handler.
    if (click && FindHandler(hit, UiEventKind::Click) == click) Send(*click, {UiEventKind::Click, position, delta, pressPosition});
    if (drag) Send(*drag, {UiEventKind::EndDrag, position, delta, pressPosition});
}

} // namespace kb
