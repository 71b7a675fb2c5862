/*
 * Checks that Haptics::Play puts each pulse in the trace whether or not a controller is there, and
 * that an attached controller gets the strengths RumbleFor gives for the kind. VirtualController
 * takes the place of real hardware and records the rumbles it receives. The tests compare that
 * record with the kinds TracedKinds reads back from the trace, so a pulse lost on either side
 * shows.
 */
#include "engine/core/trace.h"
#include "engine/platform/haptics.h"

#include "engine/platform/virtual_controller.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace kb {
namespace {

using test::VirtualController;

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
    // Medium was found to be larger above, so a light value over zero means the medium one is too.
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
    // The two light pulses in a row are both listed: equal neighbours are not merged.
    EXPECT_EQ(TracedKinds(trace), (std::vector<std::string>{"medium", "light", "light"}));
}

TEST(Haptics, AnAttachedControllerRumblesWithTheKindsStrength) {
    VirtualController pad;
    // The pad must be there before the first pulse. Haptics is handed only the trace and has to
    // find the controller itself.
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    Trace trace;
    trace.OpenMemory();
    Haptics haptics(trace);
    haptics.Play(HapticKind::LightImpact);
    haptics.Play(HapticKind::MediumImpact);
    Rumble light = RumbleFor(HapticKind::LightImpact);
    Rumble medium = RumbleFor(HapticKind::MediumImpact);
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
    // The pad's record stays at one while the trace grows to two: the second pulse is traced but
    // no longer reaches the pad.
    EXPECT_EQ(pad.Rumbles().size(), 1u);
    EXPECT_EQ(TracedKinds(trace), (std::vector<std::string>{"medium", "light"}));
}

} // namespace
} // namespace kb
