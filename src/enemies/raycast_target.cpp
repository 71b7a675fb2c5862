/*
 * Turns two transforms into a ray and passes it to Physics: one query checks the tag of what was
 * hit, the others only ask whether a named layer was met within a length.
 */
#include "enemies/raycast_target.h"

#include "engine/physics/physics.h"

namespace kb {

bool RaycastTarget::CastTagTarget(const Transform& origin, const Transform& target, std::string_view tag) const {
    RayHit hit;
    if (!Physics::Raycast(origin.Position() + kEyeOffset, target.Position() - origin.Position(), kPhysicsInfinity,
                          PhysicsLayers::kDefaultRaycastLayers, hit))
        return false;
    // The handle can resolve to null, which counts as a miss of the tag.
    const SceneObject* object = hit.object.Get();
    return object && object->CompareTag(tag);
}

bool RaycastTarget::CastTarget(const Transform& origin, const Transform& target, float castDist, std::string_view mask) const {
    return Physics::Raycast(origin.Position() + kEyeOffset, target.Position() - origin.Position(), castDist,
                            Physics::LayerMask({mask}));
}

bool RaycastTarget::CastTarget(const Transform& origin, const Transform& target, std::string_view mask) const {
    return CastTarget(origin, target, kPhysicsInfinity, mask);
}

} // namespace kb
