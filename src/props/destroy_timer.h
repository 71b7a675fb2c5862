#pragma once
// Removes its object a set time of game time after its first frame. A new
// level removes every object that still carries one.
#include "engine/core/behaviour.h"

namespace kb {

class DestroyTimer final : public Behaviour {
public:
    static constexpr const char* kTypeName = "DestroyTimer";

    float timer = 0.f; ///< scene: seconds of game time from the first frame

    static void Declare(Declaration<DestroyTimer>& d) { d.Field("timer", &DestroyTimer::timer, "seconds of game time").Range(0, 3600); }

    void SetTimer(float t) { timer = t; }
    void OnStart() override;
};

} // namespace kb
