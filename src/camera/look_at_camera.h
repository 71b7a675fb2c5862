#pragma once
// A billboard: after all frame updates its object faces the way the main
// camera looks (parallel to the screen), not towards the camera's position.
#include "engine/core/behaviour.h"

namespace kb {

class LookAtCamera final : public Behaviour {
public:
    static constexpr const char* kTypeName = "LookAtCamera";

    static void Declare(Declaration<LookAtCamera>&) {}

    void OnLateFrame() override;
};

} // namespace kb
