#pragma once
// Centre of mass and inertia of a body from its solid colliders, as for a
// body of uniform density: each collider takes a share of the mass in
// proportion to its volume.
#include "engine/math/rotation.h"
#include "engine/physics_world/physics_defs.h"

#include <vector>

namespace kb {

struct MassProperties {
    Vec3 center{0.f};             ///< centre of mass in the body's frame
    Quat principal = Identity();  ///< principal axes in the body's frame
    Vec3 inertia{1.f};            ///< kg·m² about the principal axes

    /// A body with no solid collider keeps its origin and gets the inertia of a 1 m cube.
    static MassProperties FromColliders(const std::vector<const ColliderDef*>& colliders, float mass);
};

/// m³ of a box, sphere or capsule (0 for a mesh).
float ColliderVolume(const ColliderDef& def);

} // namespace kb
