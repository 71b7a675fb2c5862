#pragma once
// The trigger volume at the end of a level. The player's first entry ends
// the level for the game's actors at once (the finished flag), pulls the
// camera in and plays the finish's particles; the win itself is reported a
// second of game time later, so the player sees the arrival. The delay is a
// routine on the finish: it dies with the level, and a level destroyed
// within that second reports no win.
#include "engine/core/behaviour.h"

namespace kb {

class Finish final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Finish";

    /// Camera offset while the player stands in the finish.
    static constexpr Vec3 kCameraOffset{0.f, 2.f, -15.f};
    /// Seconds of game time from the entry to the win.
    static constexpr float kWinDelay = 1.f;

    bool isTriggered = false; ///< the player has entered once already; run time only, never clears

    void OnTriggerEnter(const TriggerContact& contact) override;

private:
    Routine DelayCall();
};

} // namespace kb
