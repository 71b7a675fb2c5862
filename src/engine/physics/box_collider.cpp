/*
 * Gives the shared collider code a box's dimensions; a changed setting is stored first, because
 * the rebuild it triggers reads the fields again.
 */
#include "engine/physics/box_collider.h"

#include <glm/common.hpp>

namespace kb {

void BoxCollider::Declare(Declaration<BoxCollider>& d) {
    d.Inherit<Collider>()
        .Field("center", &BoxCollider::center_, "the box's centre in the object's frame")
        .Range(-1e4, 1e4)
        .Field("size", &BoxCollider::size_, "full edge lengths in the object's frame, each > 0")
        .Range(0.001, 1e4);
}

void BoxCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void BoxCollider::SetSize(Vec3 size) {
    size_ = size;
    ShapeChanged();
}

// Absolute scale keeps a mirrored box's edges positive: size 2 at scale -3 gives 6.
std::optional<ColliderDef> BoxCollider::ShapeDef(Vec3 scale) const { return ColliderDef::Box(size_ * glm::abs(scale)); }

} // namespace kb
