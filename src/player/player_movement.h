#pragma once
// The character's movement: the recoil of each shot, a velocity change
// against the aim given to every body alike (mass plays no part), and the
// hips (the root body), which the camera, the enemies and the arrows follow.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/physics/body.h"

#include <vector>

namespace kb {

class PlayerMovement final : public Behaviour {
public:
    static constexpr const char* kTypeName = "PlayerMovement";

    float jumpForce = 0.f;      ///< scene: velocity change per shot for each body of rbs, m/s
    float headForce = 0.f;      ///< scene: further velocity change per shot for the head, m/s
    std::vector<Ref<Body>> rbs; ///< scene: the bodies that recoil
    Ref<Body> rbHead;           ///< scene: the head body
    Ref<SceneObject> hips;      ///< scene: the character's root body

    static void Declare(Declaration<PlayerMovement>& d);

    /// The hips transform, or null when the hips object is gone.
    Transform* Hips() const {
        SceneObject* h = hips.Get();
        return h ? &h->GetTransform() : nullptr;
    }

    /// Pushes every body along `dir` (normalised; a zero direction pushes
    /// nothing), the head once more.
    void ForceJump(Vec3 dir);
};

} // namespace kb
