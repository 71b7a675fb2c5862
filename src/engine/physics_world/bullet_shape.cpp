/*
 * Checks collider definitions and turns accepted ones into Bullet shapes. Problem must return an
 * empty string before Make is called, because Make indexes vertices and uses dimensions without
 * checking them again. Make uses only the shape type and its dimensions or triangles; pose,
 * friction, bounciness and layer are validated here but not stored in the result.
 */
#include "engine/physics_world/bullet_shape.h"

#include "engine/math/math_util.h"
#include "engine/physics_world/bullet_convert.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>
#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btCapsuleShape.h>
#include <BulletCollision/CollisionShapes/btSphereShape.h>

#include <algorithm>
#include <fmt/format.h>

namespace kb {

// Returns the first failure found, with the checks common to every shape ahead of the switch. The
// finite tests come before the comparisons because a NaN compares false and would slip past a test
// such as `friction < 0`.
std::string BulletShape::Problem(const ColliderDef& d, bool onBody) {
    if (!IsFinite(d.position) || !IsFinite(d.rotation)) return "collider pose is not finite";
    if (!IsFinite(d.friction) || d.friction < 0.f) return fmt::format("collider friction {} must be >= 0", d.friction);
    if (!IsFinite(d.bounciness) || d.bounciness < 0.f || d.bounciness > 1.f) return fmt::format("collider bounciness {} must be in 0..1", d.bounciness);
    if (d.layer < 0 || d.layer > 31) return fmt::format("collider layer {} is out of range 0..31", d.layer);
    switch (d.shape) {
    case ColliderShape::Box:
        if (!IsFinite(d.size) || d.size.x <= 0.f || d.size.y <= 0.f || d.size.z <= 0.f)
            return fmt::format("box size ({}, {}, {}) must be positive", d.size.x, d.size.y, d.size.z);
        return "";
    case ColliderShape::Sphere:
        if (!IsFinite(d.radius) || d.radius <= 0.f) return fmt::format("sphere radius {} must be positive", d.radius);
        return "";
    case ColliderShape::Capsule:
        if (!IsFinite(d.radius) || d.radius <= 0.f) return fmt::format("capsule radius {} must be positive", d.radius);
        // Height may be zero or less than the diameter: Make then gives the capsule no cylinder,
        // leaving a sphere of the given radius.
        if (!IsFinite(d.height) || d.height < 0.f) return fmt::format("capsule height {} must not be negative", d.height);
        if (d.direction < 0 || d.direction > 2) return fmt::format("capsule direction {} must be 0, 1 or 2", d.direction);
        return "";
    case ColliderShape::TriangleMesh:
        // Bullet's BVH triangle mesh shape supports only static or kinematic objects, so it cannot
        // be given to a simulated body.
        if (onBody) return "a triangle mesh collider must be static (no body)";
        if (d.indices.empty() || d.indices.size() % 3 != 0) return fmt::format("mesh has {} indices, need a positive multiple of 3", d.indices.size());
        // Make looks up vertices with these indices unchecked, so an index equal to the vertex
        // count must already fail here.
        for (uint32_t i : d.indices)
            if (i >= d.vertices.size()) return fmt::format("mesh index {} is past its {} vertices", i, d.vertices.size());
        for (Vec3 v : d.vertices)
            if (!IsFinite(v)) return "mesh vertex is not finite";
        return "";
    }
    // Reached only when the shape value matches none of the cases above.
    return "unknown collider shape";
}

std::unique_ptr<BulletShape> BulletShape::Make(const ColliderDef& d) {
    auto s = std::make_unique<BulletShape>();
    switch (d.shape) {
    // Bullet takes half extents: a size of (2, 4, 6) becomes (1, 2, 3).
    case ColliderShape::Box: s->shape_ = std::make_unique<btBoxShape>(ToBt(d.size * 0.5f)); break;
    case ColliderShape::Sphere: s->shape_ = std::make_unique<btSphereShape>(d.radius); break;
    case ColliderShape::Capsule: {
        // Height counts both round caps, while Bullet wants only the length between their centres.
        // Height 2 with radius 0.5 gives 1; height 0.5 with the same radius would give -0.5 and is
        // clamped to 0.
        const float cylinder = std::max(0.f, d.height - 2.f * d.radius);
        if (d.direction == 0) s->shape_ = std::make_unique<btCapsuleShapeX>(d.radius, cylinder);
        else if (d.direction == 2) s->shape_ = std::make_unique<btCapsuleShapeZ>(d.radius, cylinder);
        else s->shape_ = std::make_unique<btCapsuleShape>(d.radius, cylinder);
        break;
    }
    case ColliderShape::TriangleMesh: {
        // The flags select 32-bit indices and three-component vertices.
        s->mesh_ = std::make_unique<btTriangleMesh>(true, false);
        // Testing `i + 2` rather than subtracting from the size avoids unsigned wrap-around on an
        // empty list.
        for (size_t i = 0; i + 2 < d.indices.size(); i += 3)
            s->mesh_->addTriangle(ToBt(d.vertices[d.indices[i]]), ToBt(d.vertices[d.indices[i + 1]]), ToBt(d.vertices[d.indices[i + 2]]));
        // The shape keeps a pointer to the triangle data instead of copying it, so mesh_ must stay
        // alive as long as the shape. The flag turns on quantized bounds in the tree.
        s->shape_ = std::make_unique<btBvhTriangleMeshShape>(s->mesh_.get(), true);
        break;
    }
    }
    return s;
}

} // namespace kb
