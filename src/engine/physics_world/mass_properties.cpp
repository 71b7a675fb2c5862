/*
 * Computes a body's centre of mass, principal axes and principal inertia from its colliders,
 * assuming uniform density. No colliders and a single collider have direct answers; several are
 * combined by splitting the mass by volume, summing each part's inertia about the common centre
 * and diagonalising the sum. Overlapping volume is counted once per collider.
 */
#include "engine/physics_world/mass_properties.h"

#include "engine/physics_world/bullet_convert.h"

#include <LinearMath/btMatrix3x3.h>

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

constexpr float kPi = 3.14159265358979f;

// Clamped just as the capsule's Bullet shape is, so mass and collision geometry agree.
float CylinderLength(const ColliderDef& d) { return std::max(0.f, d.height - 2.f * d.radius); }

// Inertia per kilogram about the collider's own axes.
Vec3 UnitInertia(const ColliderDef& d) {
    switch (d.shape) {
    case ColliderShape::Box: {
        Vec3 s2 = d.size * d.size;
        // A box of size (1, 2, 3) gives (13, 10, 5) / 12.
        return Vec3(s2.y + s2.z, s2.x + s2.z, s2.x + s2.y) / 12.f;
    }
    case ColliderShape::Sphere: return Vec3(0.4f * d.radius * d.radius);
    case ColliderShape::Capsule: {
        const float r = d.radius, l = CylinderLength(d);
        const float cylinder = kPi * r * r * l, caps = 4.f / 3.f * kPi * r * r * r;
        // Mass fractions of the cylinder and of the two caps together, in proportion to volume.
        const float mc = cylinder / (cylinder + caps), mh = caps / (cylinder + caps);
        const float along = mc * r * r / 2.f + mh * 0.4f * r * r;
        // The caps sit away from the centre. A hemisphere's centroid is 3r/8 from its flat face,
        // and moving it out by l/2 adds the l²/4 and 3lr/8 terms.
        const float across = mc * (l * l / 12.f + r * r / 4.f) + mh * (0.4f * r * r + l * l / 4.f + 3.f * l * r / 8.f);
        Vec3 i(across);
        i[std::clamp(d.direction, 0, 2)] = along;
        return i;
    }
    case ColliderShape::TriangleMesh: break;
    }
    return Vec3(0.f);
}

} // namespace

float ColliderVolume(const ColliderDef& d) {
    switch (d.shape) {
    case ColliderShape::Box: return d.size.x * d.size.y * d.size.z;
    case ColliderShape::Sphere: return 4.f / 3.f * kPi * d.radius * d.radius * d.radius;
    case ColliderShape::Capsule: return kPi * d.radius * d.radius * CylinderLength(d) + 4.f / 3.f * kPi * d.radius * d.radius * d.radius;
    case ColliderShape::TriangleMesh: break;
    }
    return 0.f;
}

MassProperties MassProperties::FromColliders(const std::vector<const ColliderDef*>& colliders, float mass) {
    MassProperties p;
    if (colliders.empty()) {
        // Inertia of a solid cube with sides of 1: (1 + 1) / 12 = 1/6 per kilogram.
        p.inertia = Vec3(mass / 6.f);
        return p;
    }
    if (colliders.size() == 1) {
        // A lone primitive's own frame is already its principal frame.
        p.center = colliders[0]->position;
        p.principal = colliders[0]->rotation;
        p.inertia = UnitInertia(*colliders[0]) * mass;
        return p;
    }
    float volume = 0.f;
    for (const ColliderDef* c : colliders) volume += ColliderVolume(*c);
    std::vector<float> masses;
    // Volumes 1 and 3 split a mass of 8 into 2 and 6. If no collider has volume, the shares are
    // equal.
    for (const ColliderDef* c : colliders) masses.push_back(volume > 0.f ? mass * ColliderVolume(*c) / volume : mass / float(colliders.size()));
    Vec3 center(0.f);
    for (size_t i = 0; i < colliders.size(); ++i) center += colliders[i]->position * masses[i];
    // The shares add up to the whole mass, which must not be zero here.
    center /= mass;
    btMatrix3x3 tensor(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (size_t i = 0; i < colliders.size(); ++i) {
        const ColliderDef& c = *colliders[i];
        Vec3 own = UnitInertia(c) * masses[i];
        btMatrix3x3 rot(ToBt(c.rotation));
        // Turns the collider's diagonal inertia into body axes as R·D·Rᵀ; `scaled` multiplies the
        // columns of R.
        btMatrix3x3 local = rot.scaled(ToBt(own)) * rot.transpose();
        btVector3 d = ToBt(c.position - center);
        // Parallel axis theorem per kilogram: |d|² on the diagonal minus the outer product of d
        // with itself.
        btMatrix3x3 shift(d.dot(d) - d.x() * d.x(), -d.x() * d.y(), -d.x() * d.z(),
                          -d.y() * d.x(), d.dot(d) - d.y() * d.y(), -d.y() * d.z(),
                          -d.z() * d.x(), -d.z() * d.y(), d.dot(d) - d.z() * d.z());
        for (int r = 0; r < 3; ++r) tensor[r] += local[r] + shift[r] * masses[i];
    }
    btMatrix3x3 axes;
    axes.setIdentity();
    // Leaves the principal moments on the tensor's diagonal and their directions in the columns of
    // axes.
    tensor.diagonalize(axes, 1e-6f, 32);
    // A quaternion cannot hold a reflection. Negating all three rows flips the determinant's sign,
    // and an axis pointing the other way has the same moment.
    if (axes.determinant() < 0) axes[0] = -axes[0], axes[1] = -axes[1], axes[2] = -axes[2];
    btQuaternion q;
    axes.getRotation(q);
    p.center = center;
    p.principal = Normalized(ToQuat(q));
    p.inertia = Vec3(tensor[0][0], tensor[1][1], tensor[2][2]);
    return p;
}

} // namespace kb
