#include "solve/segment.h"

#include "solve/hand_limits.h"

#include <array>
#include <cmath>

#include <fmt/format.h>

namespace kb {
namespace {

// The press point on the default 540x960 screen, clear of the HUD's buttons;
// the drag reaches past the knob's travel, so only its direction counts.
constexpr Vec2 kPress{270.f, 600.f};
constexpr float kDrag = 40.f;

// Whole pixels, so the written script replays exactly what was simulated.
Vec2 DragTo(int degrees) {
    const float a = float(degrees) * 3.14159265f / 180.f;
    return Vec2(std::round(kPress.x + kDrag * std::cos(a)), std::round(kPress.y + kDrag * std::sin(a)));
}

} // namespace

Segment DrawSegment(std::mt19937& rng) {
    static constexpr std::array<int16_t, 7> kHolds{8, 20, 38, 56, 74, 92, 128};
    // The shortest pause lifts the finger for kMinLift frames: the next press comes a frame after it.
    static constexpr std::array<int16_t, 6> kAfters{hand::kMinLift - 1, 10, 25, 45, 75, 110};
    static constexpr std::array<int16_t, 3> kPauses{15, 35, 70};
    auto pick = [&rng](const auto& table) { return table[std::uniform_int_distribution<size_t>(0, table.size() - 1)(rng)]; };
    std::uniform_int_distribution<int> percent(0, 99), direction(0, 23), swing(1, 4), side(0, 1);
    Segment s;
    if (percent(rng) < 12) {
        s.after = pick(kPauses);
        return s;
    }
    s.hold = pick(kHolds);
    s.after = pick(kAfters);
    s.angle = int16_t(direction(rng) * 15);
    if (percent(rng) < 20 && s.hold >= 38) {
        s.turnAt = int16_t(s.hold / 2);
        s.turn = int16_t((s.angle + (side(rng) ? 1 : -1) * swing(rng) * 15 + 360) % 360);
    } else {
        s.turnAt = s.hold;
        s.turn = s.angle;
    }
    return s;
}

std::vector<TimedPointerEvent> SegmentEvents(const Segment& s, int64_t firstFrame) {
    std::vector<TimedPointerEvent> out;
    if (s.hold <= 0) return out;
    firstFrame += s.before;
    const Vec2 drag = DragTo(s.angle);
    out.push_back({firstFrame, {PointerEvent::Kind::Down, kPress}});
    // The knob follows from the next frame: a press and a move on one frame
    // would leave the first shot's stick centred anyway.
    if (s.hold > 1) out.push_back({firstFrame + 1, {PointerEvent::Kind::Move, drag}});
    Vec2 last = s.hold > 1 ? drag : kPress;
    if (s.turnAt > 1 && s.turnAt < s.hold) {
        last = DragTo(s.turn);
        out.push_back({firstFrame + s.turnAt, {PointerEvent::Kind::Move, last}});
    }
    out.push_back({firstFrame + s.hold, {PointerEvent::Kind::Up, last}});
    return out;
}

std::string ScriptLines(const std::vector<TimedPointerEvent>& events) {
    std::string out;
    for (const TimedPointerEvent& e : events) {
        switch (e.event.kind) {
        case PointerEvent::Kind::Down: out += fmt::format("{} down {} {}\n", e.frame, e.event.position.x, e.event.position.y); break;
        case PointerEvent::Kind::Move: out += fmt::format("{} move {} {}\n", e.frame, e.event.position.x, e.event.position.y); break;
        case PointerEvent::Kind::Up: out += fmt::format("{} up\n", e.frame); break;
        }
    }
    return out;
}

} // namespace kb
