#pragma once
// The character's life: the first lethal contact kills it. Death, once per
// character: the ragdoll goes limp, the game runs at half speed (time scale
// and physics step both halved, so the steps per real second stay the
// same), the camera pulls in and slows, and half a second of game time later
// the level is reported lost. Nothing here restores the time; the next
// level's start does.
#include "engine/core/behaviour.h"

namespace kb {

class RagdollActivator;

class PlayerHealth final : public Behaviour {
public:
    static constexpr const char* kTypeName = "PlayerHealth";

    static constexpr float kDeathTimeScale = 0.5f;
    static constexpr float kLoseDelay = 0.5f; ///< seconds of game time from death to the reported loss
    static constexpr Vec3 kDeathCameraOffset{0.f, 2.f, -15.f};
    static constexpr float kDeathFollowSpeed = 0.05f;
    static constexpr float kDeathFollowTime = 2.f;

    Ref<RagdollActivator> ragdoll; ///< taken from the own object at death
    bool isDead = false;           ///< never cleared: a new level brings a new character
    /// What dealt the lethal damage: a lethal surface, an enemy's body part,
    /// or the level's fall limit; none when unknown or gone since.
    Ref<SceneObject> killedBy;

    static void Declare(Declaration<PlayerHealth>& d);

    bool IsDead() const { return isDead; }
    /// Kills the character unless it is dead already; `from` is what did it.
    void TakeDamage(SceneObject* from = nullptr);
    /// The delayed call "MetaLoseCall": reports the level lost.
    void MetaLoseCall();

private:
    void Death();
};

} // namespace kb
