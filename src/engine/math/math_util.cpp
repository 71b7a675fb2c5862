/*
 * Steps, wraps and measures angles and vectors, with guards where a zero length would divide by
 * zero.
 */
#include "engine/math/math_util.h"

namespace kb {

float DeltaAngle(float a, float b) {
    // From 350 to 10, fmod leaves -340, and adding 360 gives 20.
    float d = std::fmod(b - a, 360.f);
    if (d > 180.f) d -= 360.f;
    if (d <= -180.f) d += 360.f;
    return d;
}

// The result is not wrapped: from 350 to 10 at t = 1 it is 370.
float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

float MoveTowards(float current, float target, float maxDelta) {
    if (std::abs(target - current) <= maxDelta) return target;
    return current + (target > current ? maxDelta : -maxDelta);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDistance) {
    Vec3 d = target - current;
    float len = glm::length(d);
    // The zero test matters for a negative step, which would otherwise divide by zero.
    if (len <= maxDistance || len == 0.f) return target;
    return current + d / len * maxDistance;
}

Vec3 SafeNormalize(Vec3 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec3(0.f);
}

Vec2 SafeNormalize(Vec2 v) {
    float len = glm::length(v);
    return len > 1e-5f ? v / len : Vec2(0.f);
}

float AngleBetween(Vec3 from, Vec3 to) {
    float denom = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denom < 1e-15f) return 0.f;
    // Rounding can push the cosine just past 1, where acos gives NaN.
    return std::acos(std::clamp(glm::dot(from, to) / denom, -1.f, 1.f)) * kRadToDeg;
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    float len = glm::length(v);
    return len > maxLength && len > 0.f ? v * (maxLength / len) : v;
}

} // namespace kb
