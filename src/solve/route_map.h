#pragma once
// How far the finish is along the play plane when the level's solid
// geometry is in the way: a grid of half-metre cells over the level's
// plane, two neighbouring cells joined unless a ray between their centres
// meets a static wall, and every cell's path length to the finish's cell.
// The solver ranks states by it, so a wall between the character and the
// finish reads as the detour it is, not as closeness.
//
// Built once from the level as it stands at its start: a moving platform or
// a door (anything with a body) is left out, and so is everything that is
// not level geometry.
#include "engine/math/rotation.h"

#include <limits>
#include <vector>

namespace kb {

class PhysicsSystem;
class Scene;

class RouteMap {
public:
    static constexpr float kCell = 0.5f;
    static constexpr float kUnreachable = std::numeric_limits<float>::infinity();

    /// Maps the plane z = `from.z` over the box from `low` to `high`,
    /// against the colliders on the "Level" layer (every layer when there
    /// is none).
    void Build(PhysicsSystem& physics, Vec3 from, Vec3 finish, Vec2 low, Vec2 high);

    /// The box a level's map covers: its static walls' extent in the plane
    /// and two metres round it, and at least `margin` metres round `from` and `finish`, but never
    /// more than `limit` metres beyond them.
    static void LevelBox(const Scene& scene, Vec3 from, Vec3 finish, float margin, float limit, Vec2& low, Vec2& high);

    /// Metres from `p` to the finish along the grid; the straight distance
    /// when nothing was built; kUnreachable when walled off.
    float DistanceFrom(Vec3 p) const;

    bool Built() const { return !distance_.empty(); }

private:
    int IndexOf(Vec3 p) const;

    Vec2 origin_{0.f};   ///< the lower left corner of the grid
    int width_ = 0, height_ = 0;
    Vec3 finish_{0.f};
    std::vector<float> distance_;
};

} // namespace kb
