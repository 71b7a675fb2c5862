#pragma once
// A sphere collider of `radius` around `center`; the radius scales with the
// largest of the object's scale factors.
#include "engine/physics/collider.h"

namespace kb {

class SphereCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "SphereCollider";
    static void Declare(Declaration<SphereCollider>& d);

    Vec3 Center() const override { return center_; }
    void SetCenter(Vec3 center);
    float Radius() const { return radius_; }
    void SetRadius(float radius);

protected:
    std::optional<ColliderDef> ShapeDef(Vec3 scale) const override;

private:
    Vec3 center_{0.f};
    float radius_ = ColliderDef{}.radius;
};

} // namespace kb
