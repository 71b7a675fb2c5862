/*
 * Turns the first damage into one death sequence: TakeDamage records the cause, Death applies the
 * effects and schedules MetaLoseCall by its declared name.
 */
#include "player/player_health.h"

#include "camera/camera_follow.h"
#include "engine/core/scene.h"
#include "shared/game_feedback.h"
#include "shared/level_outcome.h"
#include "shared/game_sounds.h"
#include "player/ragdoll_activator.h"

namespace kb {

void PlayerHealth::Declare(Declaration<PlayerHealth>& d) { d.Method("MetaLoseCall", &PlayerHealth::MetaLoseCall); }

void PlayerHealth::TakeDamage(SceneObject* from) {
    if (isDead) return;
    killedBy = from;
    Death();
}

void PlayerHealth::Death() {
    isDead = true;
    const GameFeedback feedback(GetServices());
    feedback.Sound(game_sound::kPlayerDeath);
    feedback.Haptic(HapticKind::MediumImpact);
    ragdoll = GetBehaviour<RagdollActivator>();
    if (RagdollActivator* r = ragdoll.Get()) r->EnableRagdoll();
    Time& time = GetScene().GetTime();
    // Scales the current values rather than setting them, so a second pass would halve them again;
    // isDead prevents that. From a time scale of 1, the 0.5 s loss delay lasts about one real
    // second.
    time.timeScale *= kDeathTimeScale;
    time.fixedDeltaTime *= kDeathTimeScale;
    if (CameraFollow* camera = CameraFollow::Instance()) {
        camera->SetOffset(kDeathCameraOffset);
        camera->SetFollowSpeed(kDeathFollowSpeed, kDeathFollowTime);
    }
    Invoke("MetaLoseCall", kLoseDelay);
}

void PlayerHealth::MetaLoseCall() {
    LevelOutcome::Report(false);
}

} // namespace kb
