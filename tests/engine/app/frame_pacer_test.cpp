/*
 * Checks how long the pacer holds each frame back to meet a target rate. NextWait only computes a
 * wait from the time it is given, so those tests need no clock, while Wait also sleeps and runs on
 * a manual one.
 */
#include "engine/app/frame_pacer.h"

#include "engine/app/manual_clock.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

using Clock = FramePacer::Clock;
using std::chrono::milliseconds;

TEST(FramePacer, WaitsOutTheRestOfEachFrameOnAFixedSchedule) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(50);   // 20 ms frames
    Clock::time_point t0{};
    struct Step {
        int nowMs;   // when the loop asks
        int waitMs;  // expected wait
    };
    // Work of 5, 12 and 19 ms per frame; each wait ends on the 20 ms grid.
    const Step steps[] = {{0, 0}, {5, 15}, {32, 8}, {59, 1}, {80, 0}};
    for (const Step& s : steps) {
        auto wait = pacer.NextWait(t0 + milliseconds(s.nowMs));
        EXPECT_EQ(std::chrono::duration_cast<milliseconds>(wait).count(), s.waitMs) << "at " << s.nowMs << " ms";
    }
}

TEST(FramePacer, ALoopFarBehindStartsAFreshScheduleInsteadOfRushing) {
    FramePacer pacer;
    pacer.SetTargetFrameRate(50);
    Clock::time_point t0{};
    pacer.NextWait(t0);
    EXPECT_EQ(pacer.NextWait(t0 + milliseconds(200)), Clock::duration{0});   // a long hitch
    // The schedule restarts at 200, so the next frame is due at 220. Catching up from the old due
    // times would give no wait here.
    EXPECT_EQ(std::chrono::duration_cast<milliseconds>(pacer.NextWait(t0 + milliseconds(205))).count(), 15);
}

TEST(FramePacer, NoTargetMeansNoWait) {
    FramePacer pacer;
    // A negative rate is stored as 0, which the getter shows.
    for (int fps : {0, -30}) {
        pacer.SetTargetFrameRate(fps);
        EXPECT_EQ(pacer.TargetFrameRate(), 0);
        EXPECT_EQ(pacer.NextWait(Clock::time_point{}), Clock::duration{0});
        EXPECT_EQ(pacer.NextWait(Clock::time_point{} + milliseconds(1)), Clock::duration{0});
    }
}

TEST(FramePacer, WaitSleepsOutEachFrameOnTheClockItIsGiven) {
    test::ManualClock clock;
    FramePacer pacer(clock.Source());
    pacer.SetTargetFrameRate(100);
    for (int i = 0; i < 11; ++i) {
        pacer.Wait();   // the first frame goes at once
        clock.Advance(milliseconds(3));   // the frame's work
    }
    // Eleven calls record ten sleeps, each 10 - 3 = 7 ms, since the first does not sleep.
    EXPECT_EQ(clock.Sleeps(), std::vector<milliseconds>(10, milliseconds(7)));
    // Ten sleeps of 7 ms plus eleven times 3 ms of work make 103 ms.
    EXPECT_EQ(clock.Elapsed(), milliseconds(100 + 3));
}

} // namespace
} // namespace kb
