#pragma once
// Line-of-sight questions answered by ray casts, one per scene (found
// through the Singleton lookup). Every cast starts one unit above the
// origin's position and points from the origin itself (not from the raised
// start) to the target.
//
// How the enemies see the player: their detection cast must first hit an
// object tagged "Enemy". The rig that makes this a line-of-sight test:
// - the enemies' own body parts sit on the "Ignore Raycast" layer, so the
//   ray from their hips never stops on their own bodies;
// - the player carries a trigger box tagged "Enemy" on the "Player" layer
//   (which bullets ignore) that follows its hips and encloses the ragdoll;
//   casts report triggers (queriesHitTriggers), so the ray reaches that box
//   exactly when no wall or prop stands in between.
#include "engine/core/singleton.h"

#include <string_view>

namespace kb {

class RaycastTarget final : public Singleton<RaycastTarget> {
public:
    static constexpr const char* kTypeName = "RaycastTarget";
    /// Height of the cast's start above the origin.
    static constexpr Vec3 kEyeOffset{0.f, 1.f, 0.f};

    /// True when the first thing the unlimited ray meets on the default
    /// layers belongs to an object tagged `tag` (the body's object when the
    /// collider belongs to a body).
    bool CastTagTarget(const Transform& origin, const Transform& target, std::string_view tag) const;
    /// True when the ray meets anything on the layer named `mask` within `castDist`.
    bool CastTarget(const Transform& origin, const Transform& target, float castDist, std::string_view mask) const;
    /// The same with unlimited length.
    bool CastTarget(const Transform& origin, const Transform& target, std::string_view mask) const;
};

} // namespace kb
