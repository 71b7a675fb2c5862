/*
 * Folds pointer events into the current frame's state; BeginFrame must run before a frame's events
 * are applied.
 */
#include "engine/input/pointer.h"

namespace kb {

void Pointer::BeginFrame() {
    pressed_ = released_ = false;
    framePosition_ = position_;
    frameEvents_.clear();
}

void Pointer::Apply(const PointerEvent& e) {
    frameEvents_.push_back(e);
    switch (e.kind) {
    case PointerEvent::Kind::Down:
        // A press jumps the pointer: it is not movement.
        position_ = framePosition_ = e.position;
        // A second Down while held is no new press. A Down and Up in one frame leave both flags
        // set.
        if (!held_) pressed_ = true;
        held_ = true;
        break;
    case PointerEvent::Kind::Move:
        position_ = e.position;
        break;
    case PointerEvent::Kind::Up:
        position_ = e.position;
        if (held_) released_ = true;
        held_ = false;
        break;
    }
}

} // namespace kb
