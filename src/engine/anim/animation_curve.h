#pragma once
// A float over time, defined by keys. Between two keys the segment is a
// cubic Hermite spline through their values with the left key's out-tangent
// and the right key's in-tangent (slopes in value per second), unless the
// left key asks for a linear or a constant segment. Outside the keys the
// pre- and post-wrap modes clamp, repeat or mirror the keyed range.
//
// The keys are kept sorted by time; keys at the same time make a step (the
// later one holds from that time on). An empty curve reads 0, a curve of one
// key reads that key's value everywhere.
#include "engine/core/declaration.h"

#include <vector>

namespace kb {

/// How the segment that starts at a key is interpolated.
enum class KeyMode : uint8_t {
    Smooth,   ///< cubic Hermite with the keys' tangents
    Linear,   ///< straight line to the next key
    Constant, ///< holds this key's value until the next key
};

/// What a curve reads before its first key or after its last one.
enum class CurveWrap : uint8_t {
    Clamp,    ///< the first or last key's value
    Loop,     ///< the keyed range repeated
    PingPong, ///< the keyed range played forwards, then backwards
};

struct CurveKey {
    float time = 0.f;       ///< seconds
    float value = 0.f;
    float inTangent = 0.f;  ///< slope arriving at the key, value per second
    float outTangent = 0.f; ///< slope leaving the key, value per second
    KeyMode mode = KeyMode::Smooth;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    /// Keys in any order; keys with a non-finite number are dropped with a log error.
    explicit AnimationCurve(std::vector<CurveKey> keys, CurveWrap preWrap = CurveWrap::Clamp,
                            CurveWrap postWrap = CurveWrap::Clamp);

    /// A straight line from (t0, v0) to (t1, v1).
    static AnimationCurve Linear(float t0, float v0, float t1, float v1);
    /// From (t0, v0) to (t1, v1), starting and ending with zero slope.
    static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
    /// `value` from t0 to t1.
    static AnimationCurve Constant(float t0, float t1, float value);

    float Evaluate(float time) const;

    /// Inserts a key in time order (after any key at the same time).
    void AddKey(const CurveKey& key);
    const std::vector<CurveKey>& Keys() const { return keys_; }
    CurveWrap PreWrap() const { return preWrap_; }
    CurveWrap PostWrap() const { return postWrap_; }
    void SetPreWrap(CurveWrap wrap) { preWrap_ = wrap; }
    void SetPostWrap(CurveWrap wrap) { postWrap_ = wrap; }
    /// Time of the first and the last key; 0 for an empty curve.
    float StartTime() const { return keys_.empty() ? 0.f : keys_.front().time; }
    float EndTime() const { return keys_.empty() ? 0.f : keys_.back().time; }

private:
    float Wrap(float time) const;

    std::vector<CurveKey> keys_;
    CurveWrap preWrap_ = CurveWrap::Clamp;
    CurveWrap postWrap_ = CurveWrap::Clamp;
};

template <> const std::vector<EnumName>& EnumNamesOf<KeyMode>();
template <> const std::vector<EnumName>& EnumNamesOf<CurveWrap>();

} // namespace kb
