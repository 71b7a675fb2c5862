/*
 * The tests use the trace as the record of what was played, so most of them need no audio device.
 * Play writes a "sound" event carrying the name, and Played collects those names in order. Samples
 * exposes the generated audio for checking lengths, and the last test repeats the flow with a
 * device open.
 */
#include "engine/core/trace.h"
#include "engine/platform/sound_player.h"

#include "scoped_env.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override { trace_.OpenMemory(); }
    std::vector<std::string> Played() const {
        std::vector<std::string> names;
        for (const auto& e : trace_.Events())
            if (e["type"] == "sound") names.push_back(e["name"]);
        return names;
    }
    Trace trace_;
    // Declared after trace_, so the player is built on a live trace and destroyed before it.
    SoundPlayer player_{trace_};
};

TEST_F(SoundPlayerTest, EveryPlayIsTracedByName) {
    player_.Add("shot", {{Wave::Noise, 0.f, 0.f, 0.05f, 0.5f}});
    player_.Play("shot");
    player_.Play("shot");
    // A name that was never added is still traced, so a missing sound shows up in the list.
    player_.Play("never_made");
    EXPECT_EQ(Played(), (std::vector<std::string>{"shot", "shot", "never_made"}));
    EXPECT_FALSE(player_.DeviceOpen()) << "nothing opened a device: a run without one only traces";
}

TEST_F(SoundPlayerTest, SwitchedOffNothingIsPlayedOrTraced) {
    player_.Add("shot", {{Wave::Noise, 0.f, 0.f, 0.05f, 0.5f}});
    player_.SetEnabled(false);
    // This play is dropped, not held back: after switching on again, only the later one appears.
    player_.Play("shot");
    EXPECT_TRUE(Played().empty());
    player_.SetEnabled(true);
    player_.Play("shot");
    EXPECT_EQ(Played(), (std::vector<std::string>{"shot"}));
}

TEST_F(SoundPlayerTest, AddingUnderANameReplacesTheSound) {
    player_.Add("beep", {{Wave::Sine, 440.f, 440.f, 0.1f, 0.5f}});
    // Length is duration times rate: 0.1 s gives kRate / 10 samples. After the second Add, 0.2 s
    // gives kRate / 5; appending instead of replacing would give three tenths of kRate.
    EXPECT_EQ(player_.Samples("beep").size(), size_t(SoundPlayer::kRate / 10));
    player_.Add("beep", {{Wave::Sine, 440.f, 440.f, 0.2f, 0.5f}});
    EXPECT_EQ(player_.Samples("beep").size(), size_t(SoundPlayer::kRate / 5));
    EXPECT_TRUE(player_.Samples("other").empty());
}

// SDL's silent audio driver stands in for a sound card: the real device path runs.
TEST_F(SoundPlayerTest, WithADeviceSoundsAreHeardAndStillTraced) {
    // Must be set before OpenDevice, because SDL picks its audio driver when the audio subsystem
    // starts.
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    player_.Add("beep", {{Wave::Sine, 440.f, 440.f, 0.1f, 0.5f}});
    ASSERT_TRUE(player_.OpenDevice());
    player_.Play("beep");
    // Replacing a sound while it plays stops the old samples first.
    player_.Add("beep", {{Wave::Square, 220.f, 220.f, 0.05f, 0.5f}});
    // Added with the device already open, unlike the first "beep", to cover sounds that arrive
    // late.
    player_.Add("late", {{Wave::Sine, 660.f, 660.f, 0.05f, 0.5f}});
    player_.Play("beep");
    player_.Play("late");
    EXPECT_EQ(Played(), (std::vector<std::string>{"beep", "beep", "late"}));
}

} // namespace
} // namespace kb
