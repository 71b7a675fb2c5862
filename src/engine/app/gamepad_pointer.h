#pragma once
// A game controller's left stick as the primary pointer, so the floating
// joystick works without a mouse: tilting the stick out of its dead zone
// (or holding a trigger) presses at the anchor, the stick then moves the
// pointer up to `radius` pixels from it, and letting both go releases.
// Stick axes run -1..1 with y up; positions are game-screen pixels.
#include "engine/input/pointer_event.h"

#include <vector>

namespace kb {

class GamepadPointer {
public:
    static constexpr float kDeadZone = 0.25f; ///< of the stick's full travel

    GamepadPointer(Vec2 anchor, float radius) : anchor_(anchor), radius_(radius) {}

    void SetStick(Vec2 stick) { stick_ = stick; }
    void SetTrigger(bool held) { trigger_ = held; }
    bool Held() const { return held_; }

    /// The pointer changes since the last call, appended to `out`.
    void Update(std::vector<PointerEvent>& out);

private:
    Vec2 Position() const;

    Vec2 anchor_;
    float radius_;
    Vec2 stick_{0.f};
    bool trigger_ = false;
    bool held_ = false;
    Vec2 last_{0.f};
};

} // namespace kb
