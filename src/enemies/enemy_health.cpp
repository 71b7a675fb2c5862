#include "enemies/enemy_health.h"

#include "enemies/enemy_active_ragdoll.h"
#include "enemies/enemy_emoji_status.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "shared/game_feedback.h"
#include "shared/game_sounds.h"
#include "player/on_collision_damage.h"

namespace kb {

void EnemyHealth::Declare(Declaration<EnemyHealth>& d) {
    d.Field("health", &EnemyHealth::health, "hit points; one per bullet")
        .Range(0, 1e5)
        .Field("characterMat", &EnemyHealth::characterMat, "the renderer of the enemy's body")
        .Required()
        .Field("deathMat", &EnemyHealth::deathMat, "the material the body shows once dead")
        .Required()
        .Field("hips", &EnemyHealth::hips, "the enemy's hips, for its arrow")
        .Required()
        .Field("deathBurst", &EnemyHealth::deathBurst, "the pieces it bursts into at death; optional");
}

void EnemyHealth::TakeDamage() {
    // From 2 hit points, the first hit leaves 1 and returns, the second reaches 0 and kills, and a
    // third gives -1 and stops at isDead.
    --health;
    if (health > 0 || isDead) return;
    Death();
}

void EnemyHealth::Kill() {
    if (!isDead) Death();
}

void EnemyHealth::Death() {
    if (EnemyEmojiStatus* emoji = GetBehaviour<EnemyEmojiStatus>()) emoji->DeadStatus();
    if (MeshRenderer* body = characterMat.Get()) body->material = deathMat.name;
    isDead = true;
    const GameFeedback feedback(GetServices());
    feedback.Sound(game_sound::kEnemyDeath);
    feedback.Haptic(HapticKind::MediumImpact);
    for (OnCollisionDamage* lethal : Owner().GetBehavioursInChildren<OnCollisionDamage>()) GetScene().Destroy(lethal);
    if (EnemyActiveRagdoll* ragdoll = GetBehaviour<EnemyActiveRagdoll>()) ragdoll->DisableActiveRagdoll();
    // What only shows: neither touches play.
    if (ParticleSystem* burst = deathBurst.Get()) burst->Play();
    if (Camera* camera = Camera::Main(GetScene())) camera->Shake(kKillShake, kKillShakeSeconds);
}

} // namespace kb
