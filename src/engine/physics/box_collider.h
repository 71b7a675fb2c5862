#pragma once
// A box collider: `size` full edge lengths around `center`, in the object's frame.
#include "engine/physics/collider.h"

namespace kb {

class BoxCollider final : public Collider {
public:
    static constexpr const char* kTypeName = "BoxCollider";
    static void Declare(Declaration<BoxCollider>& d);

    Vec3 Center() const override { return center_; }
    void SetCenter(Vec3 center);
    Vec3 Size() const { return size_; }
    void SetSize(Vec3 size);

protected:
    std::optional<ColliderDef> ShapeDef(Vec3 scale) const override;

private:
    Vec3 center_{0.f};
    Vec3 size_ = ColliderDef{}.size;
};

} // namespace kb
