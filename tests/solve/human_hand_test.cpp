// The human model's hand: the move it means to make waits for its reaction,
// and the move it plays is off by bounded draws, never pressing too soon,
// never pressing for less than a person can.
#include "solve/human_hand.h"

#include "solve/hand_limits.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace kb {
namespace {

// Degrees from `a` to `b` the short way round.
int AngleApart(int a, int b) {
    // The remainder brings angles outside one turn back into range. For 350 and 10 the difference
    // is 340, more than half a turn, so the result is 20.
    const int d = std::abs(a - b) % 360;
    return d > 180 ? 360 - d : d;
}

// The frame of a segment's press and release, and of its turn (-1 without),
// when it starts after frame 0.
struct Moments {
    int press, release, turn;
};
Moments MomentsOf(const Segment& s) {
    // With 10 frames before, a hold of 20 and a turn at 5, the press is on frame 11, the release
    // on 31 and the turn on 16. A turn on the first frame of the hold or earlier, or not before
    // its end, counts as none.
    return {1 + s.before, 1 + s.before + s.hold, s.turnAt > 1 && s.turnAt < s.hold ? 1 + s.before + s.turnAt : -1};
}

TEST(HumanHand, ItMeansToReactNoSoonerThanAPersonAndPlaysWithinItsJitter) {
    int turns = 0, pauses = 0, clampedPresses = 0;
    for (int draw = 0; draw < 4000; ++draw) {
        // One seed for each draw, so a failing draw can be repeated alone.
        std::mt19937 rng{unsigned(draw)};
        const Segment drawn = DrawSegment(rng);
        const Segment meant = HumanHand::Intend(drawn);
        if (drawn.hold == 0) {
            ++pauses;
            EXPECT_EQ(meant.hold, 0);
            EXPECT_EQ(meant.after, drawn.after) << "a pause is a pause";
            continue;
        }
        EXPECT_EQ(meant.after, 0) << "the next look comes at the release";
        EXPECT_EQ(meant.hold, drawn.hold);
        EXPECT_EQ(meant.angle, drawn.angle);
        // The jitter is added to the reaction here so that a press played as early as possible
        // still comes no sooner than the reaction itself.
        EXPECT_GE(MomentsOf(meant).press, hand::kReaction + hand::kTimingJitter);
        EXPECT_GE(MomentsOf(meant).press, drawn.after + 1) << "a drawn pause longer than the reaction is kept";
        const Segment foreseen = HumanHand::Foresee(meant);
        EXPECT_EQ(MomentsOf(foreseen).release, MomentsOf(meant).release) << "it foresees the move it means";
        EXPECT_EQ(foreseen.after - meant.after, HumanHand::Intend(Segment{0, 8, 8, 0, 0, 0}).before)
            << "and after it, the frames until its next press could come";

        const Segment played = HumanHand::Play(meant, rng);
        const Moments m = MomentsOf(meant), p = MomentsOf(played);
        EXPECT_GE(p.press, hand::kReaction) << "no press sooner than a reaction after the look";
        EXPECT_LE(std::abs(p.press - m.press), hand::kTimingJitter);
        EXPECT_GE(played.hold, hand::kMinPress);
        // A late press with an early release can shrink a short hold below the least a person can
        // do. The hold is then kept at kMinPress and the release may move beyond the jitter, so
        // its bound is checked for longer holds.
        if (played.hold > hand::kMinPress) {
            EXPECT_LE(std::abs(p.release - m.release), hand::kTimingJitter);
        } else {
            ++clampedPresses;
        }
        EXPECT_LE(AngleApart(played.angle, meant.angle), hand::kAimJitter);
        EXPECT_EQ(played.after, 0);
        if (m.turn >= 0) {
            ++turns;
            // A turn that the jitter carried out of the hold would read as -1 here.
            ASSERT_GE(p.turn, 0) << "the turn is played";
            EXPECT_GT(p.turn, p.press + 1) << "after the drag's first move";
            EXPECT_LT(p.turn, p.release);
            EXPECT_LE(AngleApart(played.turn, meant.turn), hand::kAimJitter);
        } else {
            EXPECT_EQ(p.turn, -1);
        }
    }
    // The draws cover what they test.
    EXPECT_GT(turns, 100);
    EXPECT_GT(pauses, 100);
    EXPECT_GT(clampedPresses, 0);
}

TEST(HumanHand, ItsJitterReachesItsBoundsAndIsTheSameForTheSameDraws) {
    std::mt19937 rng(7);
    // A long hold stays clear of the shortest press, and 90 degrees lies far from the wrap at 360,
    // so plain differences measure the jitter.
    Segment meant = HumanHand::Intend(Segment{0, 56, 56, 25, 90, 90});
    int earliest = 0, latest = 0, leftmost = 0, rightmost = 0;
    for (int i = 0; i < 2000; ++i) {
        const Segment played = HumanHand::Play(meant, rng);
        earliest = std::min(earliest, played.before - meant.before);
        latest = std::max(latest, played.before - meant.before);
        leftmost = std::min(leftmost, played.angle - meant.angle);
        rightmost = std::max(rightmost, played.angle - meant.angle);
    }
    // Equality asks for two things: the bound is never passed, and 2000 plays do reach it.
    EXPECT_EQ(earliest, -hand::kTimingJitter);
    EXPECT_EQ(latest, hand::kTimingJitter);
    EXPECT_EQ(leftmost, -hand::kAimJitter);
    EXPECT_EQ(rightmost, hand::kAimJitter);

    // Two generators with the same seed, since a single one would have moved on after the first
    // play.
    std::mt19937 a(11), b(11);
    const Segment first = HumanHand::Play(meant, a), second = HumanHand::Play(meant, b);
    EXPECT_EQ(first.before, second.before);
    EXPECT_EQ(first.hold, second.hold);
    EXPECT_EQ(first.angle, second.angle);
}

} // namespace
} // namespace kb
