#pragma once
// What a person's finger does on a touch screen, in frames of 1/60 s. The
// solver's scripts keep to the lift and the press; the human model
// (DifficultyCurve) keeps to all of them.
namespace kb::hand {

/// A finger is up for at least this long between two presses (100 ms):
/// a one-frame lift (17 ms) is faster than any person taps.
inline constexpr int kMinLift = 6;
/// The shortest press a person makes (100 ms).
inline constexpr int kMinPress = 6;
/// Frames from what a person sees to the first press that answers it (200 ms).
inline constexpr int kReaction = 12;
/// A press or a release lands up to this many frames before or after its moment.
inline constexpr int kTimingJitter = 3;
/// A drag's direction is off by up to this many degrees either way.
inline constexpr int kAimJitter = 8;

} // namespace kb::hand
