#pragma once
// A capsule collider around `center`: `height` end to end (caps included)
// along the object's axis `direction` (0 = x, 1 = y, 2 = z), `radius` across.
// The height scales with that axis, the radius with the larger of the other two.
#include "engine/physics/collider.h"

namespace kb {

class CapsuleCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "CapsuleCollider";
    static void Declare(Declaration<CapsuleCollider>& d);

    Vec3 Center() const override { return center_; }
    void SetCenter(Vec3 center);
    float Radius() const { return radius_; }
    void SetRadius(float radius);
    float Height() const { return height_; }
    void SetHeight(float height);
    int Direction() const { return direction_; }
    void SetDirection(int axis);

protected:
    std::optional<ColliderDef> ShapeDef(Vec3 scale) const override;

private:
    Vec3 center_{0.f};
    float radius_ = ColliderDef{}.radius;
    float height_ = ColliderDef{}.height;
    int direction_ = ColliderDef{}.direction;
};

} // namespace kb
