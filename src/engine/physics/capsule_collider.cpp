/*
 * Turns capsule settings into a scaled shape definition for the shared collider code. The setters
 * store values unchecked and request a rebuild, during which ShapeDef reads them.
 */
#include "engine/physics/capsule_collider.h"

#include <glm/common.hpp>

#include <algorithm>

namespace kb {

void CapsuleCollider::Declare(Declaration<CapsuleCollider>& d) {
    d.Inherit<Collider>()
        .Field("center", &CapsuleCollider::center_, "the capsule's centre in the object's frame")
        .Range(-1e4, 1e4)
        .Field("radius", &CapsuleCollider::radius_, "> 0")
        .Range(0.001, 1e4)
        .Field("height", &CapsuleCollider::height_, ">= 0, end to end with the caps; below 2 * radius it is a sphere")
        .Range(0, 1e4)
        .Field("direction", &CapsuleCollider::direction_, "the long axis in the object's frame: 0 = x, 1 = y, 2 = z")
        .Range(0, 2);
}

void CapsuleCollider::SetCenter(Vec3 center) {
    center_ = center;
    ShapeChanged();
}

void CapsuleCollider::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    height_ = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
    direction_ = axis;
    ShapeChanged();
}

std::optional<ColliderDef> CapsuleCollider::ShapeDef(Vec3 scale) const {
    // Such an axis would index outside the scale vector, so the definition goes out unscaled.
    if (direction_ < 0 || direction_ > 2) return ColliderDef::Capsule(radius_, height_, direction_);  // refused with its message
    const Vec3 s = glm::abs(scale);
    const float along = s[direction_];
    // The modulo picks the two axes other than the long one. With direction 1 and scale (2, 3,
    // -4), along is 3 and across is 4, so radius 0.5 and height 2 become 2 and 6.
    const float across = std::max(s[(direction_ + 1) % 3], s[(direction_ + 2) % 3]);
    return ColliderDef::Capsule(radius_ * across, height_ * along, direction_);
}

} // namespace kb
