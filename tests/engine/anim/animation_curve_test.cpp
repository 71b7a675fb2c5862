/*
 * Compares curve evaluation with hand-worked values for Hermite, linear and constant segments,
 * steps, wrap modes and non-finite times, and checks how keys are sorted and rejected. Sampling
 * tests build a curve from brace lists and hand it to one helper with pairs of time and expected
 * value. A key lists time, value, in tangent, out tangent and mode, and whatever is left out takes
 * its default. Rejected keys are seen through a log sink that lives for one test.
 */
#include "engine/anim/animation_curve.h"
#include "engine/core/log.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace kb {
namespace {

struct Sample {
    float time;
    float expected;
};

// Uses a non-fatal check, so one bad sample does not hide the rest; the time in the message tells
// which one failed.
void ExpectSamples(const AnimationCurve& curve, const std::vector<Sample>& samples) {
    for (const Sample& s : samples) EXPECT_NEAR(curve.Evaluate(s.time), s.expected, 1e-5f) << "at t = " << s.time;
}

TEST(AnimationCurveTest, EmptyCurveReadsZeroAndOneKeyReadsItsValue) {
    ExpectSamples(AnimationCurve(), {{-1.f, 0.f}, {0.f, 0.f}, {5.f, 0.f}});
    // One key spans no time, so there is nothing to loop or mirror: neither the wrap modes nor the
    // tangents 3 and -3 may change the 7.
    AnimationCurve single({{2.f, 7.f, 3.f, -3.f}}, CurveWrap::Loop, CurveWrap::PingPong);
    ExpectSamples(single, {{-10.f, 7.f}, {2.f, 7.f}, {2.5f, 7.f}, {100.f, 7.f}});
}

// The flat case at 0.25 is 3 * 0.0625 - 2 * 0.015625 = 0.15625. In the 2 s bump the middle weights
// are 0.125 and -0.125, so (0.125 * 2 + -0.125 * -2) * 2 = 1, the last factor being the segment
// length.
TEST(AnimationCurveTest, HermiteSegmentsFollowValuesAndTangents) {
    struct Case {
        const char* name;
        AnimationCurve curve;
        std::vector<Sample> samples;
    };
    const std::vector<Case> cases{
        // Slope tangents make the spline the straight line.
        {"slope tangents", AnimationCurve({{0, 0, 0, 1}, {1, 1, 1, 0}}), {{0.f, 0.f}, {0.25f, 0.25f}, {0.5f, 0.5f}, {1.f, 1.f}}},
        // Flat tangents: h01(s) = 3s^2 - 2s^3.
        {"flat tangents", AnimationCurve({{0, 0}, {1, 1}}), {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}}},
        // Equal values, slope +2 out and -2 in: h10(0.5) * 2 - h11(0.5) * 2 = 0.5 in the middle.
        {"bump from tangents", AnimationCurve({{0, 0, 0, 2}, {1, 0, -2, 0}}), {{0.5f, 0.5f}, {0.f, 0.f}, {1.f, 0.f}}},
        // Tangents are per second: over a 2 s segment the same bump doubles.
        {"tangent per second", AnimationCurve({{0, 0, 0, 2}, {2, 0, -2, 0}}), {{1.f, 1.f}}},
        // Three keys: each segment uses its own pair of keys.
        {"three keys", AnimationCurve({{0, 0, 0, 1}, {1, 1, 1, -1}, {2, 0, -1, 0}}), {{0.5f, 0.5f}, {1.f, 1.f}, {1.5f, 0.5f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectSamples(c.curve, c.samples);
    }
}

TEST(AnimationCurveTest, LinearAndConstantKeyModesIgnoreTangents) {
    AnimationCurve linear({{0, 0, 9, 9, KeyMode::Linear}, {1, 1, 9, 9}});
    ExpectSamples(linear, {{0.25f, 0.25f}, {0.5f, 0.5f}});
    // A key's mode rules the segment that starts at it: 1 is held up to t = 1, then the line from
    // 3 to 5 gives 4 at 1.5.
    AnimationCurve constant({{0, 1, 5, 5, KeyMode::Constant}, {1, 3, 0, 0, KeyMode::Linear}, {2, 5}});
    ExpectSamples(constant, {{0.f, 1.f}, {0.99f, 1.f}, {1.f, 3.f}, {1.5f, 4.f}, {2.f, 5.f}});
}

TEST(AnimationCurveTest, KeysAtTheSameTimeMakeAStep) {
    // At exactly t = 1 the later of the two keys wins, so the step reads 5 there and still 0 just
    // before.
    AnimationCurve step({{0, 0, 0, 0, KeyMode::Linear}, {1, 0, 0, 0, KeyMode::Linear}, {1, 5, 0, 0, KeyMode::Linear}, {2, 5}});
    ExpectSamples(step, {{0.999f, 0.f}, {1.f, 5.f}, {1.5f, 5.f}});
}

TEST(AnimationCurveTest, WrapModesBeforeAndAfterTheKeys) {
    // 0 -> 1 over [1, 3]: the value is (t - 1) / 2 inside.
    struct Case {
        CurveWrap pre, post;
        std::vector<Sample> samples;
    };
    // The span is 2 long. Looping takes 3.5 back to 1.5, which reads 0.25, and 0.5 forward to 2.5,
    // which reads 0.75. Ping-pong mirrors 3.5 to 2.5, which reads 0.75; time 9 is four whole spans
    // past the start, an even number, so it is back at 0.
    const std::vector<Case> cases{
        {CurveWrap::Clamp, CurveWrap::Clamp, {{-5.f, 0.f}, {0.f, 0.f}, {3.5f, 1.f}, {1000.f, 1.f}}},
        {CurveWrap::Loop, CurveWrap::Loop, {{3.5f, 0.25f}, {5.5f, 0.25f}, {0.5f, 0.75f}, {-3.5f, 0.75f}, {1001.5f, 0.25f}}},
        {CurveWrap::PingPong, CurveWrap::PingPong, {{3.5f, 0.75f}, {5.5f, 0.25f}, {0.5f, 0.25f}, {-1.5f, 0.75f}, {9.f, 0.f}}},
        // Each side has its own mode.
        {CurveWrap::Clamp, CurveWrap::Loop, {{0.f, 0.f}, {3.5f, 0.25f}}},
        {CurveWrap::PingPong, CurveWrap::Clamp, {{0.5f, 0.25f}, {4.f, 1.f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pre " << int(c.pre) << " post " << int(c.post));
        AnimationCurve curve = AnimationCurve::Linear(1.f, 0.f, 3.f, 1.f);
        curve.SetPreWrap(c.pre);
        curve.SetPostWrap(c.post);
        ExpectSamples(curve, c.samples);
    }
}

TEST(AnimationCurveTest, NonFiniteTimesReadTheEnds) {
    // Loop on both sides is the hard case, since the remainder of an infinite time is NaN. NaN
    // itself reads the first key.
    AnimationCurve curve({{0, 2, 0, 0, KeyMode::Linear}, {1, 4}}, CurveWrap::Loop, CurveWrap::Loop);
    EXPECT_FLOAT_EQ(curve.Evaluate(std::numeric_limits<float>::quiet_NaN()), 2.f);
    EXPECT_FLOAT_EQ(curve.Evaluate(std::numeric_limits<float>::infinity()), 4.f);
    EXPECT_FLOAT_EQ(curve.Evaluate(-std::numeric_limits<float>::infinity()), 2.f);
}

TEST(AnimationCurveTest, KeysAreSortedAndBadKeysDropped) {
    std::vector<std::string> errors;
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Out of order and with a NaN value: three keys survive, sorted to times 0, 1 and 2, and the
    // dropped one logs a single error.
    AnimationCurve curve({{2, 20}, {0, 0}, {1, nan}, {1, 10}});
    ASSERT_EQ(curve.Keys().size(), 3u);
    EXPECT_EQ(curve.Keys()[0].time, 0.f);
    EXPECT_EQ(curve.Keys()[2].time, 2.f);
    EXPECT_EQ(errors.size(), 1u);
    curve.AddKey({0.5f, 5.f});
    // An infinite value is refused here as well, so the count stays at 4 and EndTime below stays
    // at 2, not 3.
    curve.AddKey({3.f, std::numeric_limits<float>::infinity()});
    ASSERT_EQ(curve.Keys().size(), 4u);
    EXPECT_EQ(curve.Keys()[1].time, 0.5f);
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_FLOAT_EQ(curve.StartTime(), 0.f);
    EXPECT_FLOAT_EQ(curve.EndTime(), 2.f);
}

TEST(AnimationCurveTest, Helpers) {
    ExpectSamples(AnimationCurve::Linear(0.f, 2.f, 2.f, 4.f), {{0.f, 2.f}, {1.f, 3.f}, {0.5f, 2.5f}, {2.f, 4.f}});
    const AnimationCurve ease = AnimationCurve::EaseInOut(0.f, 0.f, 1.f, 10.f);
    ExpectSamples(ease, {{0.f, 0.f}, {0.5f, 5.f}, {1.f, 10.f}});
    // Flat at both ends: the first and last hundredth move far less than a linear step would.
    EXPECT_LT(ease.Evaluate(0.01f), 0.01f);
    // A straight line would read 9.9 here.
    EXPECT_GT(ease.Evaluate(0.99f), 9.99f);
    ExpectSamples(AnimationCurve::Constant(0.f, 1.f, 7.f), {{-1.f, 7.f}, {0.3f, 7.f}, {2.f, 7.f}});
}

} // namespace
} // namespace kb
