#pragma once
// A trigger volume that wakes parts of a level when the character first
// enters it: each of `targets` is switched on, once. Level designers start
// a mover (a platform that slides in, a block that closes a passage) this
// way at the moment the player comes near, not while the start screen is
// still up.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

#include <vector>

namespace kb {

class ActivateOnEnter final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ActivateOnEnter";

    std::vector<Ref<SceneObject>> targets; ///< scene: objects switched on at the character's first entry
    bool isTriggered = false;              ///< run time: the character has entered once

    static void Declare(Declaration<ActivateOnEnter>& d) {
        d.Field("targets", &ActivateOnEnter::targets, "objects switched on when the character first enters").Required();
    }

    void OnTriggerEnter(const TriggerContact& contact) override;
};

} // namespace kb
