/*
 * Follow places and clamps the knob and sets x and y; OnFrame then publishes the offset it
 * returns.
 */
#include "input/joystick.h"

#include "engine/core/transform.h"
#include "engine/core/scene.h"
#include "engine/input/pointer.h"

namespace kb {

// The centre is wherever the object stands now, so it must be placed at the press point before its
// start.
void Joystick::OnStart() {
    Vec3 p = GetTransform().Position();
    center_ = Vec2(p.x, p.y);
    newRadius_ = joystickRadius * GetServices().ScreenSize().x / kReferenceWidth;
}

Vec2 Joystick::Follow(Vec2 pointer) {
    Transform& t = GetTransform();
    t.SetPosition(Vec3(pointer, 0.f));
    Vec2 d = pointer - center_;
    float len = glm::length(d);
    // A pointer exactly on the rim is not clamped.
    if (len > newRadius_) {
        // With radius 60, an offset of (90, 120) is 150 long and shrinks by 0.4 to (36, 48).
        d *= newRadius_ / len;
        t.SetPosition(Vec3(center_ + d, 0.f));
    }
    x = d.x / newRadius_;
    y = d.y / newRadius_;
    return d;
}

void Joystick::OnFrame() {
    Vec2 d = Follow(GetServices().GetPointer().Position());
    dirNormalized_ = Vec3(d.x, 0.f, d.y);
    distNormalized_ = glm::length(d) / newRadius_;
}

void Joystick::ResetStick() {
    GetTransform().SetPosition(Vec3(center_, 0.f));
    x = y = 0.f;
}

} // namespace kb
