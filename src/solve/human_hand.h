#pragma once
// How a person plays one of the solver's moves (a Segment). A person looks,
// decides, and only then presses: the move it means to make waits at least
// hand::kReaction frames from the moment it looked, then holds the drag as
// the segment does; the next look comes at the release, so its finger is
// up for at least the reaction between two presses. Its hand then misses
// the moment: the press and the release each land up to
// hand::kTimingJitter frames off (a press stays at least hand::kMinPress
// long, and the reaction is kept), a turn of the drag too, and the drag's
// direction is up to hand::kAimJitter degrees off. A pause alone is a pause
// (nothing to miss) and ends in a new look.
#include "solve/hand_limits.h"
#include "solve/segment.h"

#include <random>

namespace kb {

class HumanHand {
public:
    /// The move a person means to make of `drawn`, from the frame it looks:
    /// the wait (the reaction, or the segment's own pause when longer),
    /// the press as drawn, and no pause after the release.
    static Segment Intend(const Segment& drawn);
    /// Frames after a look in which the hand cannot press yet: the next
    /// move's press comes no sooner (Intend's wait, the hand early by all
    /// its jitter), so whatever the body does in them, the player lives with.
    static constexpr int kCoast = hand::kReaction + hand::kTimingJitter - 1;
    /// What a person foresees of `intended`: the move, and the coast after
    /// it until it can press again. A move that lets go over a pit is seen
    /// for the fall it starts, not only for where the finger came up.
    static Segment Foresee(const Segment& intended);
    /// `intended` as the hand plays it, off by draws from `rng`.
    static Segment Play(const Segment& intended, std::mt19937& rng);
};

} // namespace kb
