/*
 * Tests the synthesizer that turns a list of notes into 16-bit samples, judging the sound by plain
 * measures of the result. Length shows timing, sign changes show pitch, and the largest magnitude
 * shows loudness.
 */
#include "engine/platform/sound_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace kb {
namespace {

constexpr int kRate = 44100;

// In the first half, where the note is still loud (its tail rounds to zero).
int SignChanges(const std::vector<int16_t>& s) {
    int n = 0;
    for (size_t i = 1; i < s.size() / 2; ++i)
        if ((s[i - 1] < 0) != (s[i] < 0)) ++n;
    return n;
}

int Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    // Converting to int gives std::max two equal types and leaves room for 32768, the magnitude of
    // the lowest sample.
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return peak;
}

TEST(SoundSynth, NotesFollowEachOtherForTheirLengths) {
    auto s = Synthesize({{Wave::Sine, 440.f, 440.f, 0.1f, 0.5f}, {Wave::Square, 200.f, 100.f, 0.05f, 0.5f}}, kRate);
    // Each note is rounded to whole samples by itself and then added: 4410 + 2205 = 6615.
    EXPECT_EQ(s.size(), size_t(0.1f * kRate + 0.5f) + size_t(0.05f * kRate + 0.5f));
}

TEST(SoundSynth, PitchAndPeakAreTheNotes) {
    auto s = Synthesize({{Wave::Sine, 440.f, 440.f, 0.5f, 0.5f, 0.001f}}, kRate);
    // Two sign changes a cycle: 0.25 s of 440 Hz.
    EXPECT_NEAR(SignChanges(s), 220, 2);
    EXPECT_NEAR(Peak(s), 0.5 * 32767, 0.02 * 32767);
    auto sweep = Synthesize({{Wave::Sine, 200.f, 800.f, 0.5f, 0.5f}}, kRate);
    // The first half slides from 200 to 500 Hz, so 0.25 s at a mean of 350 Hz with two changes a
    // cycle gives 175.
    EXPECT_NEAR(SignChanges(sweep), 175, 3) << "a slide from 200 to 800 Hz: its first half averages 350";
}

TEST(SoundSynth, EverySoundRisesFromAndFallsToSilence) {
    for (Wave wave : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Noise}) {
        auto s = Synthesize({{wave, 300.f, 300.f, 0.2f, 1.f, 0.01f}}, kRate);
        ASSERT_FALSE(s.empty());
        EXPECT_LT(std::abs(int(s.front())), 200) << "no click at the start";
        EXPECT_LT(std::abs(int(s.back())), 200) << "no click at the end";
        // Without this, a silent result would pass both edge checks.
        EXPECT_GT(Peak(s), 16000);
    }
}

TEST(SoundSynth, NoiseIsFixedByItsSeed) {
    std::vector<Note> noise = {{Wave::Noise, 0.f, 0.f, 0.05f, 0.5f}};
    EXPECT_EQ(Synthesize(noise, kRate, 7), Synthesize(noise, kRate, 7));
    EXPECT_NE(Synthesize(noise, kRate, 7), Synthesize(noise, kRate, 8));
}

TEST(SoundSynth, EmptyAndZeroLengthNotesMakeNothing) {
    EXPECT_TRUE(Synthesize({}, kRate).empty());
    // Zero seconds gives 0 + 0.5, which truncates to no samples.
    EXPECT_TRUE(Synthesize({{Wave::Sine, 440.f, 440.f, 0.f, 0.5f}}, kRate).empty());
}

} // namespace
} // namespace kb
