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
#include "solve/segment.h"

#include <random>

namespace kb {

class HumanHand {
public:
    /// The move a person means to make of `drawn`, from the frame it looks:
    /// the wait (the reaction, or the segment's own pause when longer),
    /// the press as drawn, and no pause after the release.
    static Segment Intend(const Segment& drawn);
    /// `intended` as the hand plays it, off by draws from `rng`.
    static Segment Play(const Segment& intended, std::mt19937& rng);
};

} // namespace kb
