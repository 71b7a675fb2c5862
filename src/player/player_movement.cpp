#include "player/player_movement.h"

#include "engine/core/log.h"
#include "engine/math/math_util.h"

namespace kb {

void PlayerMovement::Declare(Declaration<PlayerMovement>& d) {
    d.Field("jumpForce", &PlayerMovement::jumpForce, "velocity change per shot for each body, m/s")
        .Range(0, 1e4)
        .Field("headForce", &PlayerMovement::headForce, "further velocity change per shot for the head, m/s")
        .Range(0, 1e4)
        .Field("rbs", &PlayerMovement::rbs, "the bodies that recoil")
        .Field("rbHead", &PlayerMovement::rbHead, "the head body")
        .Field("hips", &PlayerMovement::hips, "the character's root body")
        .Required();
}

void PlayerMovement::ForceJump(Vec3 dir) {
    Log::Debug("Jump!!!");
    // The level is played in the x-y plane: a push with depth would carry the body out of it.
    const Vec3 n = SafeNormalize(Vec3(dir.x, dir.y, 0.f));
    for (Ref<Body>& r : rbs)
        if (Body* b = r.Get()) b->AddForce(n * jumpForce, ForceMode::VelocityChange);
    if (Body* head = rbHead.Get()) head->AddForce(n * headForce, ForceMode::VelocityChange);
}

} // namespace kb
