#pragma once
// Rotation helpers over GLM, in the game's conventions: left-handed
// coordinates with y up, a camera looking along +z with +x to the right.
// Euler angles (x, y, z) are degrees applied z first, then x, then y:
// q = qy * qx * qz.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace kb {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr float kDegToRad = 0.017453292519943295f;
inline constexpr float kRadToDeg = 57.29577951308232f;

inline Quat Identity() { return Quat(1.f, 0.f, 0.f, 0.f); }

/// Rotation of `degrees` about `axis` (normalised here; a zero axis gives identity).
Quat AngleAxis(float degrees, Vec3 axis);
/// q = qy * qx * qz from Euler degrees.
Quat Euler(Vec3 degrees);
inline Quat Euler(float x, float y, float z) { return Euler(Vec3(x, y, z)); }
/// Euler degrees of q, each in [0, 360), with Euler(EulerAngles(q)) == q.
Vec3 EulerAngles(Quat q);

/// Maps +z to `forward` and keeps +y as close to `up` as possible. A zero
/// forward gives identity; forward parallel to up picks a stable up.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));
/// The shortest rotation taking direction `from` to direction `to`.
Quat FromToRotation(Vec3 from, Vec3 to);
/// Angle between two rotations in degrees, in [0, 180].
float Angle(Quat a, Quat b);
/// Turns `from` towards `to` by at most `maxDegrees` (a negative step turns away).
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
/// Spherical interpolation the shorter way, t clamped to [0, 1].
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
/// Unit-length q; a zero quaternion gives identity.
Quat Normalized(Quat q);
Quat Inverse(Quat q);

} // namespace kb
