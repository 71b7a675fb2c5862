/*
 * Turns the held pointer into a swipe direction and a stillness timer, both cleared on release.
 */
#include "input/input_manager.h"

#include "engine/core/scene.h"
#include "engine/input/pointer.h"
#include "engine/math/math_util.h"

namespace kb {

void InputManager::OnFrame() {
    const Pointer& p = GetServices().GetPointer();
    const Vec3 pos(p.Position(), 0.f);
    if (p.Pressed()) startTouchPos = pos;
    if (p.Released()) ResetParams();
    if (!p.Held()) return;
    idleTimer = Distance(pos, lastTouch) < 1e-5f ? idleTimer + GetTime().deltaTime : 0.f;
    lastTouch = pos;
    Vec3 d = pos - startTouchPos;
    float len = glm::length(d);
    // A drag of (3, 4) has length 5 and gives (0.6, 0.8); the threshold avoids dividing by zero
    // before the pointer has moved.
    currentDir = len > 1e-5f ? d / len : Vec3(0.f);
}

void InputManager::ResetParams() {
    startTouchPos = Vec3(0.f);
    currentDir = Vec3(0.f);
    idleTimer = 0.f;
}

} // namespace kb
