#pragma once
// What the event system tells an element about the pointer.
#include "engine/math/rotation.h"

namespace kb {

class SceneObject;

enum class UiEventKind { PointerDown, PointerUp, Click, Drag, EndDrag };

struct UiPointerEvent {
    UiEventKind kind = UiEventKind::PointerDown;
    Vec2 position{0.f};        ///< screen pixels, origin bottom left
    Vec2 delta{0.f};           ///< movement since the last event of this press
    Vec2 pressPosition{0.f};   ///< where the press began
    SceneObject* target = nullptr;   ///< the object whose handlers get the event; valid during the call
};

} // namespace kb
