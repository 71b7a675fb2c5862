#pragma once
// Haptic pulses. On the desktop a pulse is a rumble of the attached game
// controller through SDL's game-controller subsystem, which the app starts as
// it prepares (starting it costs a few milliseconds and a thousand heap
// calls: paid at start-up, not on the first pulse, which comes as a level
// begins), or the first pulse starts it. Without the subsystem or without a
// controller the pulse is only traced. Whether haptics are switched on is the
// caller's check.

#include <cstdint>
#include <string_view>

struct _SDL_GameController;

namespace kb {

class Trace;

enum class HapticKind { LightImpact, MediumImpact };

/// "light" or "medium": the kind as the trace names it.
std::string_view HapticKindName(HapticKind kind);

/// What a pulse of each kind does to a controller's two motors.
struct Rumble {
    uint16_t lowFrequency;  // the heavy motor, 0..65535
    uint16_t highFrequency; // the light motor, 0..65535
    uint32_t durationMs;
};
Rumble RumbleFor(HapticKind kind);

class Haptics {
public:
    explicit Haptics(Trace& trace) : trace_(trace) {}
    ~Haptics();
    Haptics(const Haptics&) = delete;
    Haptics& operator=(const Haptics&) = delete;

    /// Starts the controller subsystem now. `leaveSignals`: SDL takes over
    /// no signal (a run without a window never reads the quit SDL would make
    /// of SIGINT or SIGTERM, so they keep their own meaning).
    void Start(bool leaveSignals);
    /// One pulse: traced as haptic{kind}, and a rumble if a controller is there.
    void Play(HapticKind kind);
    /// In a window, the pad being played (a joystick instance id, -1: none
    /// yet): once told, pulses rumble that pad only, never another one
    /// that happens to be plugged in.
    void SetPlayedPad(int32_t instanceId) {
        followsPlayer_ = true;
        playedPad_ = instanceId;
    }

private:
    bool FindController();
    void StartSdl();

    Trace& trace_;
    bool triedSdl_ = false;
    bool sdlReady_ = false;
    _SDL_GameController* controller_ = nullptr;
    bool followsPlayer_ = false;
    int32_t playedPad_ = -1;
};

} // namespace kb
