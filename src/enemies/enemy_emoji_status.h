#pragma once
// The emoji over an enemy: one enemy in four, drawn before the first frame,
// shows its living emoji; every dead enemy shows the death emoji. An emitter
// plays while its object is active, so both are switched by active flags.
#include "engine/core/behaviour.h"
#include "engine/render/particle_system.h"

namespace kb {

class EnemyEmojiStatus final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EnemyEmojiStatus";

    Ref<ParticleSystem> currentStatus; ///< scene: the living emoji, inactive in the scene
    Ref<ParticleSystem> deathStatus;   ///< scene: the death emoji, inactive in the scene

    static void Declare(Declaration<EnemyEmojiStatus>& d);

    void OnStart() override;
    /// Hides the living emoji, then shows the death emoji.
    void DeadStatus();
};

} // namespace kb
