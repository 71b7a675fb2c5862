/*
 * Declares the sphere's fields and turns its radius and the object's scale into a collider
 * definition; each setter stores its value, then calls ShapeChanged.
 */
#include "engine/physics/sphere_collider.h"

#include <glm/common.hpp>

#include <algorithm>

namespace kb {

void SphereCollider::Declare(Declaration<SphereCollider>& d) {
    d.Inherit<Collider>()
        .Field("center", &SphereCollider::center_, "the sphere's centre in the object's frame")
        .Range(-1e4, 1e4)
        .Field("radius", &SphereCollider::radius_, "> 0, in the object's frame")
        .Range(0.001, 1e4);
}

void SphereCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void SphereCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

std::optional<ColliderDef> SphereCollider::ShapeDef(Vec3 scale) const {
    const Vec3 s = glm::abs(scale);
    // Absolute values let a mirrored axis count by size: radius 0.5 at scale (1, -3, 2) gives 1.5.
    return ColliderDef::Sphere(radius_ * std::max({s.x, s.y, s.z}));
}

} // namespace kb
