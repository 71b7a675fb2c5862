#pragma once
// The floating joystick's knob: follows the pointer inside a ring around
// the point where the press began and publishes the offset. Its object is
// on a screen-space canvas, so its position is in screen pixels.
#include "engine/core/behaviour.h"

namespace kb {

class Joystick final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Joystick";
    /// The screen width the radius is given for.
    static constexpr float kReferenceWidth = 948.f;

    float joystickRadius = 60.f; ///< scene: knob travel in pixels on a 948-pixel-wide screen
    float x = 0.f, y = 0.f;      ///< knob offset over the radius, per axis, in [-1, 1]

    static void Declare(Declaration<Joystick>& d) {
        d.Field("joystickRadius", &Joystick::joystickRadius, "knob travel, pixels at 948 px screen width (default 60)")
            .Range(0, 1e4);
    }

    /// The offset as (x, 0, y) in pixels: the screen's y goes into z.
    Vec3 DirNormalized() const { return dirNormalized_; }
    float DistNormalized() const { return distNormalized_; }
    float Radius() const { return newRadius_; }

    /// A drag of the knob: follows `position` like the frame step but leaves
    /// the direction and distance to the next frame step.
    void OnDrag(Vec2 position) { Follow(position); }
    void OnEndDrag() { ResetStick(); }
    void OnPointerUp() { ResetStick(); }

    void OnStart() override;
    void OnFrame() override;

private:
    Vec2 Follow(Vec2 pointer);
    void ResetStick();

    Vec2 center_{0.f};
    float newRadius_ = 60.f;
    Vec3 dirNormalized_{0.f};
    float distNormalized_ = 0.f;
};

} // namespace kb
