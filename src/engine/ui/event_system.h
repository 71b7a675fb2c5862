#pragma once
// Turns the primary pointer into element events, in its own frame update
// (so, like any behaviour, it runs in creation order among the others).
// One event system serves a scene: the first live one; others stay idle.
//
// A press goes to the topmost raycast target under the pointer (the last
// drawn); each kind of event is handled by the first object from there up
// the hierarchy that has a live handler of that kind (a behaviour
// implementing the handler interface, or an EventTrigger with a listener
// of that kind), and every such handler on that object gets it.
//   press:   pointer-down
//   held:    once the pointer has travelled dragThreshold pixels from the
//            press point, drag on every frame it moves (to the drag
//            handler found at the press)
//   release: pointer-up (to the element pressed, wherever the pointer is
//            now), click (when the release is over the same click handler
//            as the press), end-of-drag (when a drag ran)
// A press and a release in one frame give both, in that order.
//
// The Submit key (a controller's south button) clicks the focused button:
// the first live, interactable, focusable button (a screen's main one) on
// the canvas drawn last that has one, so a menu over the game takes it before the screen below.
#include "engine/core/behaviour.h"
#include "engine/math/rotation.h"

namespace kb {

class EventSystem final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EventSystem";

    float dragThreshold = 5.f;   ///< scene; pixels of travel before a press becomes a drag

    bool Dragging() const { return dragging_; }

    void OnFrame() override;
    void OnDisable() override;

    static void Declare(Declaration<EventSystem>& d);

private:
    void Press(Vec2 position, SceneObject* hit);
    void Move(Vec2 position);
    void Release(Vec2 position, SceneObject* hit);
    void Reset();
    void SubmitFocused();

    Ref<SceneObject> pressHit_;
    Ref<SceneObject> upTarget_, clickTarget_, dragTarget_;
    Vec2 pressPosition_{0.f};
    Vec2 lastPosition_{0.f};
    bool pressing_ = false;
    bool dragging_ = false;
};

} // namespace kb
