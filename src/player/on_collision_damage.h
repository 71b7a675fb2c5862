#pragma once
// Makes an object lethal to the character: a body part tagged "Player" that
// touches it is shoved straight away from this object's origin (on every
// contact, also once the character is dead) and the character takes damage.
// The level's state is not consulted: a contact after the finish still kills.
#include "engine/core/behaviour.h"

namespace kb {

class PlayerHealth;

class OnCollisionDamage final : public Behaviour {
public:
    static constexpr const char* kTypeName = "OnCollisionDamage";

    static constexpr float kShoveForce = 3600.f;

    Ref<PlayerHealth> playerHealth; ///< the first active one in the scene, found at start

    void OnStart() override;
    void OnContactBegin(const Collision& collision) override;
};

} // namespace kb
