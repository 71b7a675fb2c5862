/*
 * Plays pulses through Haptics and looks at both places where they show: the trace, and the rumble
 * requests that reach a controller. VirtualController stands in for the hardware by registering a
 * virtual joystick with SDL, whose rumble callback records the motor strengths. It is declared
 * ahead of Haptics in the tests that use it, so it is attached before Haptics is built and
 * outlives it.
 */
#include "engine/platform/haptics.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kb {
namespace {

// A game controller made by SDL itself (its virtual joystick driver), which
// records every rumble it is asked for.
class VirtualController {
public:
    VirtualController() {
        // An early return leaves index_ at -1, so Attached is false and the test's ASSERT prints
        // SDL's reason.
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) return;
        initialised_ = true;
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Kickback test pad";
        // SDL keeps this pointer for the callback, so the object must stay at its address while it
        // is attached.
        desc.userdata = this;
        // Captures nothing, as SDL takes a plain C function pointer; the object comes back through
        // userdata. Requests of (0, 0) are stops, which may come from a pulse running out, so
        // leaving them aside keeps the count independent of timing. Returning 0 tells SDL that the
        // rumble worked.
        desc.Rumble = [](void* self, Uint16 low, Uint16 high) {
            if (low != 0 || high != 0) static_cast<VirtualController*>(self)->rumbles_.emplace_back(low, high);
            return 0;
        };
        index_ = SDL_JoystickAttachVirtualEx(&desc);
    }
    ~VirtualController() {
        Unplug();
        // SDL counts the users of a subsystem, so quit must be called just when the init
        // succeeded, and after the joystick is detached.
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    bool Attached() const { return index_ >= 0; }
    void Unplug() {
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        // Makes a second call harmless: after an explicit Unplug the destructor has nothing left
        // to detach.
        index_ = -1;
    }
    /// Motor strengths asked for, stops (0, 0) left out.
    const std::vector<std::pair<Uint16, Uint16>>& Rumbles() const { return rumbles_; }

private:
    bool initialised_ = false;
    int index_ = -1;
    std::vector<std::pair<Uint16, Uint16>> rumbles_;
};

std::vector<std::string> TracedKinds(const Trace& trace) {
    std::vector<std::string> kinds;
    for (const auto& event : trace.Events())
        if (event["type"] == "haptic") kinds.push_back(event["kind"]);
    return kinds;
}

TEST(Haptics, KindsHaveTheirNamesAndALightPulseIsTheSmallerOne) {
    EXPECT_EQ(HapticKindName(HapticKind::LightImpact), "light");
    EXPECT_EQ(HapticKindName(HapticKind::MediumImpact), "medium");
    Rumble light = RumbleFor(HapticKind::LightImpact);
    Rumble medium = RumbleFor(HapticKind::MediumImpact);
    EXPECT_LT(light.durationMs, medium.durationMs);
    EXPECT_LT(light.lowFrequency, medium.lowFrequency);
    EXPECT_LT(light.highFrequency, medium.highFrequency);
    // The light pulse must still be felt: it needs some duration and some high-frequency strength.
    // Its low-frequency motor may stay at zero.
    EXPECT_GT(light.durationMs, 0u);
    EXPECT_GT(light.highFrequency, 0u);
}

TEST(Haptics, WithoutAControllerEveryPulseIsStillTraced) {
    Trace trace;
    trace.OpenMemory();
    Haptics haptics(trace);
    haptics.Play(HapticKind::MediumImpact);
    haptics.Play(HapticKind::LightImpact);
    haptics.Play(HapticKind::LightImpact);
    // Two equal pulses in a row remain two events.
    EXPECT_EQ(TracedKinds(trace), (std::vector<std::string>{"medium", "light", "light"}));
}

TEST(Haptics, AnAttachedControllerRumblesWithTheKindsStrength) {
    VirtualController pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    Trace trace;
    trace.OpenMemory();
    Haptics haptics(trace);
    haptics.Play(HapticKind::LightImpact);
    haptics.Play(HapticKind::MediumImpact);
    Rumble light = RumbleFor(HapticKind::LightImpact);
    Rumble medium = RumbleFor(HapticKind::MediumImpact);
    // Compares strengths and their order. The duration doesn't show here, as SDL's callback isn't
    // given it.
    EXPECT_EQ(pad.Rumbles(), (std::vector<std::pair<Uint16, Uint16>>{{light.lowFrequency, light.highFrequency},
                                                                     {medium.lowFrequency, medium.highFrequency}}));
    EXPECT_EQ(TracedKinds(trace), (std::vector<std::string>{"light", "medium"}));
}

TEST(Haptics, AControllerUnpluggedBetweenPulsesIsLetGo) {
    VirtualController pad;
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    Trace trace;
    trace.OpenMemory();
    Haptics haptics(trace);
    haptics.Play(HapticKind::MediumImpact);
    ASSERT_EQ(pad.Rumbles().size(), 1u);
    pad.Unplug();
    haptics.Play(HapticKind::LightImpact);
    // Still one rumble: the second pulse finds no controller, yet it appears in the trace below.
    EXPECT_EQ(pad.Rumbles().size(), 1u);
    EXPECT_EQ(TracedKinds(trace), (std::vector<std::string>{"medium", "light"}));
}

} // namespace
} // namespace kb
