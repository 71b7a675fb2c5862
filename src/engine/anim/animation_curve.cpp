/*
 * Stores keys sorted by time and reads a value between them. Evaluate first has Wrap bring the
 * time into the keyed range, then finds the two keys around it and interpolates by the left key's
 * mode. The binary searches in Evaluate and AddKey rely on the keys being finite and in order,
 * which the constructor and AddKey both ensure.
 */
#include "engine/anim/animation_curve.h"

#include "engine/core/log.h"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

bool IsFiniteKey(const CurveKey& k) {
    return std::isfinite(k.time) && std::isfinite(k.value) && std::isfinite(k.inTangent) && std::isfinite(k.outTangent);
}

void ReportBadKey(const CurveKey& k) {
    Log::Error("animation curve: dropped a key with a non-finite number (time {}, value {})", k.time, k.value);
}

// The argument order is the one std::upper_bound asks for: the sought time first, then the
// element.
bool KeyBefore(float time, const CurveKey& k) { return time < k.time; }

} // namespace

AnimationCurve::AnimationCurve(std::vector<CurveKey> keys, CurveWrap preWrap, CurveWrap postWrap)
    : preWrap_(preWrap), postWrap_(postWrap) {
    // Bad keys go before the sort, because a NaN time compares false with everything and would
    // break the ordering the sort needs.
    std::erase_if(keys, [](const CurveKey& k) {
        if (IsFiniteKey(k)) return false;
        ReportBadKey(k);
        return true;
    });
    // A stable sort keeps keys at the same time in the order given, so the last one given holds
    // from that time on.
    std::stable_sort(keys.begin(), keys.end(), [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
    // Two keys at the same time make a step; the slope is then 0 instead of a division by zero.
    const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0.f;
    return AnimationCurve({{t0, v0, slope, slope, KeyMode::Linear}, {t1, v1, slope, slope, KeyMode::Linear}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
    return AnimationCurve({{t0, v0, 0.f, 0.f, KeyMode::Smooth}, {t1, v1, 0.f, 0.f, KeyMode::Smooth}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
    return AnimationCurve({{t0, value, 0.f, 0.f, KeyMode::Constant}, {t1, value, 0.f, 0.f, KeyMode::Constant}});
}

void AnimationCurve::AddKey(const CurveKey& key) {
    if (!IsFiniteKey(key)) {
        ReportBadKey(key);
        return;
    }
    keys_.insert(std::upper_bound(keys_.begin(), keys_.end(), key.time, KeyBefore), key);
}

// Needs at least one key. With keys from 1 to 3, time 6.5 loops to 2.5 (5.5 modulo 2 is 1.5, plus
// 1), and time 4 in ping-pong gives 2 (3 is past the length 2, so 4 - 3 = 1, plus 1).
float AnimationCurve::Wrap(float time) const {
    const float start = keys_.front().time, end = keys_.back().time;
    if (time >= start && time <= end) return time;
    if (!std::isfinite(time)) return time > 0.f ? end : start; // NaN reads as the start
    const CurveWrap mode = time < start ? preWrap_ : postWrap_;
    const double length = double(end) - double(start);
    if (mode == CurveWrap::Clamp || length <= 0.0) return std::clamp(time, start, end);
    // Doubles: a float modulo far from the keys would land off the keyed range.
    const double period = mode == CurveWrap::Loop ? length : 2.0 * length;
    double u = std::fmod(double(time) - start, period);
    // fmod keeps the sign of its first operand, so times before the start come out negative and
    // are moved up one period.
    if (u < 0.0) u += period;
    if (u > length) u = period - u; // the backward half of a ping-pong
    return float(start + u);
}

float AnimationCurve::Evaluate(float time) const {
    if (keys_.empty()) return 0.f;
    if (keys_.size() == 1) return keys_.front().value;
    const float t = Wrap(time);
    // The first key later than t, so the key before it is the last of those sharing a time.
    auto next = std::upper_bound(keys_.begin(), keys_.end(), t, KeyBefore);
    if (next == keys_.begin()) return keys_.front().value;
    // Reached when t is exactly the last key's time.
    if (next == keys_.end()) return keys_.back().value;
    const CurveKey& k0 = *(next - 1);
    const CurveKey& k1 = *next;
    const float span = k1.time - k0.time; // > 0: k0.time <= t < k1.time
    const float s = (t - k0.time) / span;
    switch (k0.mode) {
    case KeyMode::Constant:
        return k0.value;
    case KeyMode::Linear:
        return k0.value + (k1.value - k0.value) * s;
    case KeyMode::Smooth:
        break;
    }
    // Hermite weights for s from 0 to 1. The tangents are slopes per second, so they are scaled by
    // span to fit. An ease from 0 to 1 has zero tangents and reads 0.15625 at s = 0.25, all of it
    // from h01.
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2.f * s3 - 3.f * s2 + 1.f;
    const float h10 = s3 - 2.f * s2 + s;
    const float h01 = -2.f * s3 + 3.f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * k0.outTangent * span + h01 * k1.value + h11 * k1.inTangent * span;
}

template <> const std::vector<EnumName>& EnumNamesOf<KeyMode>() {
    static const std::vector<EnumName> names{
        {"smooth", int(KeyMode::Smooth)}, {"linear", int(KeyMode::Linear)}, {"constant", int(KeyMode::Constant)}};
    return names;
}

template <> const std::vector<EnumName>& EnumNamesOf<CurveWrap>() {
    static const std::vector<EnumName> names{
        {"clamp", int(CurveWrap::Clamp)}, {"loop", int(CurveWrap::Loop)}, {"pingpong", int(CurveWrap::PingPong)}};
    return names;
}

} // namespace kb
