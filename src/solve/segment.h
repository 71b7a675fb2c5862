#pragma once
// One move of a solver's script: perhaps a wait, a press in the middle of
// the screen, a drag along one direction (the guns aim along it, the recoil
// throws the character the other way), perhaps a turn of the drag while
// held, the release, and a pause. A hold of 0 is a pause alone. Plain data,
// so it crosses process boundaries as bytes.
#include "engine/input/pointer_event.h"

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace kb {

struct Segment {
    int16_t before = 0;  ///< idle frames before the press
    int16_t hold = 0;    ///< frames from the press to the release; 0: no press
    int16_t turnAt = 0;  ///< frames into the hold where the drag turns to `turn`; >= hold: never
    int16_t after = 0;   ///< idle frames after the release
    int16_t angle = 0;   ///< drag direction, degrees counter-clockwise from screen right
    int16_t turn = 0;    ///< the drag's direction after the turn, degrees

    /// The last frame it plays from a state that has played `frame` (a
    /// press starts on the next frame after the wait).
    int64_t LastFrameFrom(int64_t frame) const { return frame + before + after + (hold > 0 ? 1 + hold : 0); }
};

/// A move drawn evenly from small tables: short and long holds (a shot
/// every 18 frames), pauses to fall or drift, a drag that turns while held
/// (to hover, then steer), in one of 24 directions. No wait; its pause
/// keeps the finger up for at least hand::kMinLift frames before the next
/// move's press.
Segment DrawSegment(std::mt19937& rng);

/// A pointer event on a frame of the run.
struct TimedPointerEvent {
    int64_t frame = 0;
    PointerEvent event;
};

/// The pointer events of `s` when it starts on `firstFrame` (its press
/// there, after its wait), in frame order. The release is at the pointer's last position.
std::vector<TimedPointerEvent> SegmentEvents(const Segment& s, int64_t firstFrame);

/// The events as input script lines ("<frame> down <x> <y>" ...), each
/// ending in a newline.
std::string ScriptLines(const std::vector<TimedPointerEvent>& events);

} // namespace kb
