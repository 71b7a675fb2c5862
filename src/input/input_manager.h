#pragma once
// A plain swipe direction: from where the press began to the pointer.
#include "engine/core/singleton.h"

namespace kb {

class InputManager final : public Singleton<InputManager> {
public:
    static constexpr const char* kTypeName = "InputManager";

    Vec3 startTouchPos{0.f}; ///< pixels; zero when no press is held
    Vec3 currentDir{0.f};    ///< unit direction from the press point to the pointer, or zero
    Vec3 lastTouch{0.f};     ///< the pointer in the previous frame of the press
    float idleTimer = 0.f;   ///< seconds the held pointer has not moved

    Vec3 Dir() const { return currentDir; }
    void OnFrame() override;

private:
    void ResetParams();
};

} // namespace kb
