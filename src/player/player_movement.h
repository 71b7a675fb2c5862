#pragma once
// The character's movement: publishes the hips (the root body), which the
// camera, the enemies and the arrows follow.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

namespace kb {

class PlayerMovement final : public Behaviour {
public:
    static constexpr const char* kTypeName = "PlayerMovement";

    Ref<SceneObject> hips; ///< scene: the character's root body

    static void Declare(Declaration<PlayerMovement>& d) { d.Field("hips", &PlayerMovement::hips, "the character's root body"); }

    /// The hips transform, or null when the hips object is gone.
    Transform* Hips() const {
        SceneObject* h = hips.Get();
        return h ? &h->GetTransform() : nullptr;
    }
};

} // namespace kb
