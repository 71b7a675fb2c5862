#pragma once
// Spins its object about its own axes by `rotationDir` x `speed` degrees
// per second, for ever or, with `enableTimer`, until `timer` runs out (the
// frame on which it does still turns).
#include "engine/core/behaviour.h"

namespace kb {

class RotationLoop final : public Behaviour {
public:
    static constexpr const char* kTypeName = "RotationLoop";

    float speed = 1.f;                   ///< scene: multiplies rotationDir
    Vec3 rotationDir{0.f, 1.f, 0.f};     ///< scene: Euler degrees per second at speed 1
    bool enableTimer = false;            ///< scene: stop when timer has run out
    float timer = 0.f;                   ///< scene: seconds of spin left; counts only with enableTimer

    static void Declare(Declaration<RotationLoop>& d);

    void OnFrame() override;
};

} // namespace kb
