/*
 * Builds, splits and interpolates rotations held as quaternions. Degrees become radians on the way
 * into GLM and turn back on the way out. Inputs with no direction, such as a zero axis, fall back
 * to the identity, and Normalized does the same for a quaternion without a usable length.
 * RotateTowards measures with Angle and then steps with SlerpUnclamped, which Slerp also uses.
 */
#include "engine/math/rotation.h"

#include "engine/math/math_util.h"

#include <cmath>

namespace kb {

Quat AngleAxis(float degrees, Vec3 axis) {
    float len = glm::length(axis);
    if (len < 1e-8f) return Identity();
    return glm::angleAxis(degrees * kDegToRad, axis / len);
}

Quat Euler(Vec3 d) {
    Quat qx = glm::angleAxis(d.x * kDegToRad, Vec3(1, 0, 0));
    Quat qy = glm::angleAxis(d.y * kDegToRad, Vec3(0, 1, 0));
    Quat qz = glm::angleAxis(d.z * kDegToRad, Vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {
float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.f);
    if (r < 0.f) r += 360.f;
    // A tiny negative angle plus 360 rounds to exactly 360 in float, which has to become 0.
    if (r >= 360.f) r -= 360.f;
    return r;
}
} // namespace

Vec3 EulerAngles(Quat q) {
    // R = Ry * Rx * Rz, so R[2][1] (row 1, col 2 in math notation) = -sin(x).
    glm::mat3 m = glm::mat3_cast(Normalized(q));
    // glm is column-major: m[col][row].
    float sx = -m[2][1];
    sx = std::clamp(sx, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: fold z into y.
        z = 0.f;
        // At x = 90 or -90, y and z turn about the same line, so only their combination is known;
        // with z at 0 the first column is (cos y, 0, -sin y).
        y = std::atan2(-m[0][2], m[0][0]);
    }
    return Vec3(Wrap360(x * kRadToDeg), Wrap360(y * kRadToDeg), Wrap360(z * kRadToDeg));
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    float len = glm::length(forward);
    if (len < 1e-8f) return Identity();
    Vec3 f = forward / len;
    Vec3 r = glm::cross(up, f);
    if (glm::dot(r, r) < 1e-12f) {
        // Up parallel to forward: any perpendicular up will do, chosen stably.
        Vec3 alt = std::abs(f.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        r = glm::cross(alt, f);
    }
    r = glm::normalize(r);
    Vec3 u = glm::cross(f, r);
    glm::mat3 m(r, u, f); // columns: where x, y and z go
    return Normalized(glm::quat_cast(m));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    Vec3 a = SafeNormalize(from), b = SafeNormalize(to);
    if (glm::dot(a, a) == 0.f || glm::dot(b, b) == 0.f) return Identity();
    float d = std::clamp(glm::dot(a, b), -1.f, 1.f);
    if (d > 0.999999f) return Identity();
    if (d < -0.999999f) {
        // Opposite directions have no usable cross product, so any axis perpendicular to a serves;
        // y replaces x when a lies along x.
        Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
        if (glm::dot(axis, axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
        return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
    }
    return glm::angleAxis(std::acos(d), glm::normalize(glm::cross(a, b)));
}

float Angle(Quat a, Quat b) {
    // The dot product is the cosine of half the angle; q and -q are the same rotation, hence the
    // abs.
    float d = std::min(std::abs(glm::dot(Normalized(a), Normalized(b))), 1.f);
    return d > 0.9999999f ? 0.f : 2.f * std::acos(d) * kRadToDeg;
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    float angle = Angle(from, to);
    if (angle == 0.f) return to;
    // With 90 degrees to go and a step of 30, t is 1/3.
    return SlerpUnclamped(from, to, std::min(1.f, maxDegrees / angle));
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    a = Normalized(a);
    b = Normalized(b);
    float d = glm::dot(a, b);
    // Negating b keeps the same rotation but takes the shorter arc.
    if (d < 0.f) { b = -b; d = -d; }
    // Near-equal rotations have a sine close to zero, so they are blended linearly instead of
    // divided by it.
    if (d > 0.9995f) return Normalized(a + (b - a) * t);
    float theta = std::acos(std::min(d, 1.f));
    float s = std::sin(theta);
    return Normalized(a * (std::sin((1.f - t) * theta) / s) + b * (std::sin(t * theta) / s));
}

Quat Slerp(Quat a, Quat b, float t) { return SlerpUnclamped(a, b, Clamp01(t)); }

Quat Normalized(Quat q) {
    float len = std::sqrt(glm::dot(q, q));
    if (len < 1e-12f || !std::isfinite(len)) return Identity();
    return q / len;
}

Quat Inverse(Quat q) { return glm::inverse(q); }

} // namespace kb
