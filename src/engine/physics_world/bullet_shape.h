#pragma once
// The Bullet shape of one collider, and everything the shape points into
// (a mesh's triangles), owned together.
#include "engine/physics_world/physics_defs.h"

#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletCollision/CollisionShapes/btTriangleMesh.h>

#include <memory>
#include <string>

namespace kb {

class BulletShape {
public:
    /// What is wrong with a definition ("" when it can be built). Meshes must be static.
    static std::string Problem(const ColliderDef& def, bool onBody);
    /// Builds a shape from a definition that has no Problem.
    static std::unique_ptr<BulletShape> Make(const ColliderDef& def);

    btCollisionShape* Shape() const { return shape_.get(); }

private:
    std::unique_ptr<btTriangleMesh> mesh_;  // outlives shape_ (declared first)
    std::unique_ptr<btCollisionShape> shape_;
};

} // namespace kb
