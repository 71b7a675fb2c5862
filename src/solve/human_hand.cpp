#include "solve/human_hand.h"

#include <algorithm>

namespace kb {

Segment HumanHand::Intend(const Segment& drawn) {
    if (drawn.hold <= 0) return Segment{0, 0, 0, drawn.after, 0, 0};
    Segment s = drawn;
    // The press comes on the frame after the wait: reacting kReaction frames
    // after the look even when the hand is early by all its jitter.
    s.before = int16_t(std::max(kCoast, int(drawn.after)));
    s.after = 0;
    return s;
}

Segment HumanHand::Foresee(const Segment& intended) {
    Segment s = intended;
    s.after = int16_t(intended.after + kCoast);
    return s;
}

Segment HumanHand::Play(const Segment& intended, std::mt19937& rng) {
    if (intended.hold <= 0) return intended;
    std::uniform_int_distribution<int> early(-hand::kTimingJitter, hand::kTimingJitter);
    std::uniform_int_distribution<int> aim(-hand::kAimJitter, hand::kAimJitter);
    const int press = early(rng), release = early(rng), turn = early(rng);
    const int angle = aim(rng), turned = aim(rng);
    Segment s = intended;
    s.before = int16_t(intended.before + press);
    s.hold = int16_t(std::max(hand::kMinPress, intended.hold + release - press));
    const bool turns = intended.turnAt > 1 && intended.turnAt < intended.hold;
    // A turn stays inside the press, after the drag's first move.
    s.turnAt = turns && s.hold > 2 ? int16_t(std::clamp(intended.turnAt + turn - press, 2, s.hold - 1)) : s.hold;
    s.angle = int16_t((intended.angle + angle + 360) % 360);
    s.turn = s.turnAt < s.hold ? int16_t((intended.turn + turned + 360) % 360) : s.angle;
    return s;
}

} // namespace kb
