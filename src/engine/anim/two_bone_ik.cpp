#include "engine/anim/two_bone_ik.h"

#include "engine/math/math_util.h"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

constexpr float kTiny = 1e-12f;

// The shortest turn from one direction to another in the half-angle form,
// which stays exact for tiny turns (FromToRotation snaps turns under about
// 0.1 degree to none, too coarse for a hand that must land within a millimetre).
Quat Arc(Vec3 from, Vec3 to) {
    const Vec3 f = SafeNormalize(from), t = SafeNormalize(to);
    if (SqrMagnitude(f) == 0.f || SqrMagnitude(t) == 0.f) return Identity();
    const Quat q(1.f + glm::dot(f, t), glm::cross(f, t));
    const float n = glm::dot(q, q);
    if (n > kTiny) return q * (1.f / std::sqrt(n));
    // Opposite directions: half a turn about any perpendicular.
    Vec3 axis = glm::cross(f, Vec3(1, 0, 0));
    if (SqrMagnitude(axis) < 1e-6f) axis = glm::cross(f, Vec3(0, 1, 0));
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
}

// The angle at the joint between sides `a` and `b`, opposite `c`, in radians.
double JointAngle(double a, double b, double c) {
    const double cosine = (a * a + b * b - c * c) / (2.0 * a * b);
    return std::acos(std::clamp(cosine, -1.0, 1.0));
}

// The axis to bend a straight (or folded) limb about: towards the hint when
// there is one, else any axis across the limb.
Vec3 BendAxisForStraightLimb(Vec3 upperBone, Vec3 shoulder, const IKTarget& target) {
    if (target.hintWeight > 0.f) {
        const Vec3 axis = glm::cross(target.hint - shoulder, upperBone);
        if (SqrMagnitude(axis) > kTiny) return axis;
    }
    const Vec3 axis = glm::cross(upperBone, Vec3(0, 0, 1));
    return SqrMagnitude(axis) > kTiny ? axis : glm::cross(upperBone, Vec3(1, 0, 0));
}

} // namespace

bool TwoBoneIK::Solve(Transform& upper, Transform& lower, Transform& end, const IKTarget& target) {
    if (&upper == &lower || &lower == &end || !lower.IsChildOf(upper) || !end.IsChildOf(lower)) return false;
    const Vec3 a = upper.Position(), b0 = lower.Position(), c0 = end.Position();
    const float upperLength = Distance(a, b0), lowerLength = Distance(b0, c0);
    if (upperLength <= 1e-6f || lowerLength <= 1e-6f) return false;

    const float positionWeight = Clamp01(target.positionWeight);
    if (positionWeight > 0.f && IsFinite(target.position)) {
        const Vec3 goal = c0 + (target.position - c0) * positionWeight;
        const Vec3 toGoal = goal - a;
        const double reach = std::clamp(double(Magnitude(toGoal)), std::abs(double(upperLength) - lowerLength),
                                        double(upperLength) + lowerLength);

        // 1. Bend the elbow: positive turns about (upper x lower) close the joint.
        Vec3 axis = glm::cross(b0 - a, c0 - b0);
        if (SqrMagnitude(axis) <= kTiny * upperLength * lowerLength) axis = BendAxisForStraightLimb(b0 - a, a, target);
        const double before = JointAngle(upperLength, lowerLength, Distance(a, c0));
        const double after = JointAngle(upperLength, lowerLength, reach);
        lower.SetRotation(glm::angleAxis(float(before - after), glm::normalize(axis)) * lower.Rotation());

        // 2. Aim the limb at the goal.
        upper.SetRotation(Arc(end.Position() - a, toGoal) * upper.Rotation());

        // 3. Swing the elbow towards the hint about the shoulder-to-hand line.
        const float hintWeight = Clamp01(target.hintWeight);
        const Vec3 line = SafeNormalize(end.Position() - a);
        if (hintWeight > 0.f && SqrMagnitude(line) > 0.f && IsFinite(target.hint)) {
            const Vec3 elbow = lower.Position() - a, hint = target.hint - a;
            const Vec3 elbowAcross = elbow - line * glm::dot(elbow, line);
            const Vec3 hintAcross = hint - line * glm::dot(hint, line);
            if (SqrMagnitude(elbowAcross) > 1e-8f * upperLength * upperLength && SqrMagnitude(hintAcross) > kTiny) {
                // Signed, about the line itself: a hint right opposite the elbow is half a turn about it.
                const float angle = std::atan2(glm::dot(glm::cross(elbowAcross, hintAcross), line), glm::dot(elbowAcross, hintAcross));
                upper.SetRotation(glm::angleAxis(angle * hintWeight, line) * upper.Rotation());
            }
        }
    }

    const float rotationWeight = Clamp01(target.rotationWeight);
    if (rotationWeight > 0.f && IsFinite(target.rotation))
        end.SetRotation(Slerp(end.Rotation(), Normalized(target.rotation), rotationWeight));
    return true;
}

} // namespace kb
