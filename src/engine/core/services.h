#pragma once
// What a behaviour may ask of the run around its scene: the pointer, random
// numbers, the progress store, haptics, sound effects, analytics, the social
// platform, install attribution, the screen's size, the run's seed and the
// level the run was asked to open. The run fills it in; a scene made without one (a
// unit test of the core) has none, and asking for a missing service is a
// programming error that aborts with a message, in every build. The screen and the seed always
// answer: outside a run, the default portrait screen and seed 1.
//
// Behaviours reach it as GetServices() (through their scene), never through
// a global, so a test can hand a scene exactly the services it needs.
#include "engine/core/check.h"
#include "engine/math/rotation.h"

#include <cstdint>

namespace kb {

class AnalyticsClient;
class Attribution;
class Haptics;
class Keyboard;
class Pointer;
class ProgressStore;
class Random;
class RunControl;
class SocialPlatform;
class SoundPlayer;

class Services {
public:
    /// The portrait screen a run has unless told otherwise, in pixels.
    static constexpr int kDefaultScreenWidth = 540;
    static constexpr int kDefaultScreenHeight = 960;

    Pointer& GetPointer() const { return Need(pointer); }
    /// This frame's keys (Esc) and whether the window lost the focus.
    const Keyboard& Keys() const { return Need(keyboard); }
    /// Asks the run to end.
    RunControl& Run() const { return Need(run); }
    Random& GetRandom() const { return Need(random); }
    ProgressStore& Progress() const { return Need(progress); }
    Haptics& GetHaptics() const { return Need(haptics); }
    SoundPlayer& Sound() const { return Need(sound); }
    AnalyticsClient& Analytics() const { return Need(analytics); }
    SocialPlatform& Social() const { return Need(social); }
    Attribution& GetAttribution() const { return Need(attribution); }
    /// The drawable size in pixels (the letterboxed view in a window).
    Vec2 ScreenSize() const { return screenSize; }
    /// The run's seed: what must replay the same in runs of one seed (each
    /// particle system's own stream) is keyed by it.
    uint64_t RunSeed() const { return runSeed; }
    /// The level the run opens instead of the stored one, counted from 0;
    /// -1 when the game should play the stored one.
    int OpenLevel() const { return openLevel; }

    Pointer* pointer = nullptr;
    Keyboard* keyboard = nullptr;
    RunControl* run = nullptr;
    Random* random = nullptr;
    ProgressStore* progress = nullptr;
    Haptics* haptics = nullptr;
    SoundPlayer* sound = nullptr;
    AnalyticsClient* analytics = nullptr;
    SocialPlatform* social = nullptr;
    Attribution* attribution = nullptr;
    Vec2 screenSize{float(kDefaultScreenWidth), float(kDefaultScreenHeight)};
    uint64_t runSeed = 1;
    int openLevel = -1;

private:
    template <class T> static T& Need(T* service) {
        KB_CHECK(service, "this scene was given no such service");
        return *service;
    }
};

} // namespace kb
