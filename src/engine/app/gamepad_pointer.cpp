#include "engine/app/gamepad_pointer.h"

#include <glm/geometric.hpp>

namespace kb {

Vec2 GamepadPointer::Position() const {
    const float length = glm::length(stick_);
    if (length <= kDeadZone) return anchor_;
    // Past the dead zone the travel starts again from zero, so a small tilt aims gently.
    const float travel = (glm::min(length, 1.f) - kDeadZone) / (1.f - kDeadZone);
    return anchor_ + stick_ / length * travel * radius_;
}

void GamepadPointer::Update(std::vector<PointerEvent>& out) {
    const bool wantHeld = trigger_ || glm::length(stick_) > kDeadZone;
    if (wantHeld && !held_) {
        held_ = true;
        last_ = anchor_;
        out.push_back({PointerEvent::Kind::Down, anchor_});
    }
    if (!held_) return;
    const Vec2 at = Position();
    if (at != last_) {
        last_ = at;
        out.push_back({PointerEvent::Kind::Move, at});
    }
    if (!wantHeld) {
        held_ = false;
        out.push_back({PointerEvent::Kind::Up, at});
    }
}

} // namespace kb
