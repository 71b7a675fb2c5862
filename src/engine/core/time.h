#pragma once
// The frame's clock. Game time is scaled by timeScale; delays, waits and the
// fixed-step accumulator count game time.
#include <cstdint>

namespace kb {

/// Slack for comparing due times: delays are floats summed into a double
/// clock, so a wait of 0.3 s after three 0.1 s frames must count as over.
inline constexpr double kTimeEpsilon = 1e-6;

struct Time {
    float deltaTime = 0.f;          ///< scaled frame delta (the fixed step inside OnFixedStep)
    float unscaledDeltaTime = 0.f;  ///< real frame delta, clamped to maximumDeltaTime
    float fixedDeltaTime = 0.02f;   ///< seconds of game time per physics step
    float timeScale = 1.f;
    float maximumDeltaTime = 1.f / 3.f;
    /// Physics steps one frame may run; the rest of its time is dropped, so a
    /// tiny fixed step slows the game down instead of hanging it.
    int maximumFixedStepsPerFrame = 25;
    int targetFrameRate = -1;       ///< -1: the platform's default
    double time = 0.0;              ///< game time at the start of this frame
    double unscaledTime = 0.0;
    double fixedTime = 0.0;         ///< game time of the last physics step
    int64_t frameCount = -1;        ///< the first frame is frame 0
    bool inFixedStep = false;
};

} // namespace kb
