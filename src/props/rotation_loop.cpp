/*
 * Turns its object a little each frame, scaled by the frame time, and counts down an optional
 * timer.
 */
#include "props/rotation_loop.h"

#include "engine/core/scene.h"

namespace kb {

void RotationLoop::Declare(Declaration<RotationLoop>& d) {
    d.Field("speed", &RotationLoop::speed, "multiplies rotationDir (default 1)")
        .Range(-1e4, 1e4)
        .Field("rotationDir", &RotationLoop::rotationDir, "Euler degrees per second at speed 1 (default 0, 1, 0)")
        .Range(-1e5, 1e5)
        .Field("enableTimer", &RotationLoop::enableTimer, "stop when timer has run out")
        .Field("timer", &RotationLoop::timer, "seconds of spin left; counts only with enableTimer")
        .Range(0, 3600);
}

void RotationLoop::OnFrame() {
    const float dt = GetScene().GetTime().deltaTime;
    if (enableTimer) {
        // Tested before the subtraction: with 0.01 s left and a 0.02 s frame, the timer drops to
        // -0.01, this frame turns in full and the next returns here.
        if (timer <= 0.f) return;
        timer -= dt;
    }
    Transform& t = GetTransform();
    t.SetLocalRotation(t.LocalRotation() * Euler(rotationDir * speed * dt));
}

} // namespace kb
