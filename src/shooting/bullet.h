#pragma once
// A bullet's reaction to what it touches: on a wall or an enemy it pops (the
// animation trigger "T_Pop"); an enemy's body part is also pushed away by
// 500 times the offset between the two origins in the play plane (not
// normalised, so the push grows with that offset; its depth is dropped: the
// muzzles sit in front of the plane, and a push with depth threw enemies out
// of the level) and the enemy loses a hit point. Anything else is
// ignored and the bullet bounces on. The behaviour removes itself 0.1 s of
// game time after a pop; contacts until then still count, each one a hit.
// The bullet object itself stays (its removal is its template's business).
// The first enemy it strikes plays the hit sound, once however many of the
// enemy's parts it touches.
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"

namespace kb {

class Bullet final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Bullet";

    static constexpr float kPushFactor = 500.f;  ///< newtons per unit of offset
    static constexpr float kRemoveDelay = 0.1f;  ///< seconds of game time from a pop to the removal

    Ref<Animator> anim;  ///< the one on this object, found at start

    static void Declare(Declaration<Bullet>& d);

    void OnStart() override;
    void OnContactBegin(const Collision& collision) override;

    /// Makes the bullet's own body dynamic; called by its animation's event.
    void EnableCollision();
    /// The delayed call "Remove": destroys this behaviour.
    void Remove();

private:
    bool struckEnemy_ = false;
};

} // namespace kb
