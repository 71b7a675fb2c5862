#pragma once
// Scalar and vector helpers with the game's rules (clamped lerps, angles in
// degrees, interpolation of angles the shorter way).
#include "engine/math/rotation.h"

#include <algorithm>
#include <cmath>

namespace kb {

inline float Clamp01(float t) { return std::clamp(t, 0.f, 1.f); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * Clamp01(t); }
inline Vec4 Lerp(Vec4 a, Vec4 b, float t) { return a + (b - a) * Clamp01(t); }
/// Where `value` lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float value) { return a == b ? 0.f : Clamp01((value - a) / (b - a)); }

/// Difference b - a in degrees wrapped to (-180, 180].
float DeltaAngle(float a, float b);
/// Interpolates angles in degrees the shorter way, t clamped.
float LerpAngle(float a, float b, float t);
float MoveTowards(float current, float target, float maxDelta);
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance);

/// Unit vector, or zero for a vector too short to normalise.
Vec3 SafeNormalize(Vec3 v);
Vec2 SafeNormalize(Vec2 v);
inline float Magnitude(Vec3 v) { return glm::length(v); }
inline float SqrMagnitude(Vec3 v) { return glm::dot(v, v); }
inline float Distance(Vec3 a, Vec3 b) { return glm::length(a - b); }
/// Angle between two directions in degrees, in [0, 180].
float AngleBetween(Vec3 from, Vec3 to);
Vec3 ClampMagnitude(Vec3 v, float maxLength);

inline bool IsFinite(float f) { return std::isfinite(f); }
inline bool IsFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool IsFinite(Quat q) { return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w); }

} // namespace kb
