#pragma once
// An enemy's hit points. Each hit takes one; the hit that leaves none kills
// the enemy once: the death emoji shows, the body takes the death material,
// the enemy is marked dead, its lethal contacts go and its active ragdoll is
// switched off, in that order (the routines of the chase read the dead flag
// before the drives slacken). Further hits only count down below zero.
#include "engine/content/material_name.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"

namespace kb {

class EnemyHealth final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EnemyHealth";

    int health = 0;                  ///< scene: hit points left; keeps counting down below zero
    bool isDead = false;             ///< set once by the death
    Ref<MeshRenderer> characterMat;  ///< scene: the renderer of the enemy's body
    MaterialName deathMat;           ///< scene: the material the body shows once dead
    Ref<SceneObject> hips;           ///< scene: the enemy's hips, where its arrow points
    Ref<ParticleSystem> deathBurst;  ///< scene, optional: the pieces it bursts into at death

    /// The kill's jolt of the drawn view, metres and seconds (a shot's is smaller).
    static constexpr float kKillShake = 0.35f, kKillShakeSeconds = 0.35f;

    static void Declare(Declaration<EnemyHealth>& d);

    bool IsDead() const { return isDead; }
    /// Takes one hit point; dies when none are left and not dead already.
    void TakeDamage();
    /// Dies at once, whatever hit points are left, unless dead already (a
    /// fall out of the level).
    void Kill();

private:
    void Death();
};

} // namespace kb
