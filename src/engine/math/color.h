#pragma once
// Linear RGBA colour with components in [0, 1] (not clamped: emission
// colours may go above 1).
#include "engine/math/rotation.h"

namespace kb {

struct Color {
    float r = 1.f, g = 1.f, b = 1.f, a = 1.f;

    constexpr Color() = default;
    constexpr Color(float r_, float g_, float b_, float a_ = 1.f) : r(r_), g(g_), b(b_), a(a_) {}
    explicit Color(Vec4 v) : r(v.x), g(v.y), b(v.z), a(v.w) {}
    Vec4 ToVec4() const { return Vec4(r, g, b, a); }

    static Color Lerp(Color x, Color y, float t);
    Color operator*(float k) const { return {r * k, g * k, b * k, a * k}; }
    Color operator*(Color o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
    Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace kb
