/*
 * Runs an enemy's chase of the character. OnStart looks up the character, the health and the
 * ragdoll and starts three routines; OnFrame decides whether the enemy rests, whether it has
 * noticed the character, and which way its hips turn. The parts meet in two flags:
 * isPlayerDetected, set by OnFrame and not cleared here, lets the jumps and the torso sway begin,
 * and isGrounded, refreshed by CheckGround, allows a jump. The routines end at death or when the
 * enemy is inactive, the jumps and the sway also when the level is finished, and nothing here
 * starts them again.
 */
#include "enemies/enemy_active_ragdoll_movement.h"

#include "enemies/enemy_active_ragdoll.h"
#include "enemies/enemy_health.h"
#include "enemies/raycast_target.h"
#include "engine/core/scene.h"
#include "engine/math/math_util.h"
#include "engine/physics/body.h"
#include "engine/physics/physics.h"
#include "engine/util/random.h"
#include "shared/level_phase.h"
#include "player/player_movement.h"

namespace kb {
namespace {

float JumpPause(Random* random) {
    return random ? random->Range(EnemyActiveRagdollMovement::kJumpPauseMin, EnemyActiveRagdollMovement::kJumpPauseMax)
               : EnemyActiveRagdollMovement::kJumpPauseMin;
}

} // namespace

void EnemyActiveRagdollMovement::Declare(Declaration<EnemyActiveRagdollMovement>& d) {
    d.Field("hips", &EnemyActiveRagdollMovement::hips, "the hips joint: reference point, jump body, steered target")
        .Required()
        .Field("torso", &EnemyActiveRagdollMovement::torso, "the joint the torso sway turns")
        .Required()
        .Field("detectionDist", &EnemyActiveRagdollMovement::detectionDist, "detection radius, world units")
        .Range(0, 1e4)
        .Field("isPlayerDetected", &EnemyActiveRagdollMovement::isPlayerDetected, "chasing from the start (default false)")
        .Field("anim", &EnemyActiveRagdollMovement::anim, "the animator with the bool \"Run\"")
        .Required()
        .Field("jumpForce", &EnemyActiveRagdollMovement::jumpForce, "newtons of one jump (default 1000)")
        .Range(0, 1e6);
}

void EnemyActiveRagdollMovement::OnStart() {
    player = GetScene().Find<PlayerMovement>();
    eHealth = GetBehaviour<EnemyHealth>();
    ragdoll = GetBehaviour<EnemyActiveRagdoll>();
    // The character's hips are looked up once, here. Without them OnFrame stops before resting,
    // detection and steering, and no jump is made.
    if (const PlayerMovement* p = player.Get())
        if (Transform* h = p->Hips()) playerHip = &h->Owner();
    StartRoutine(JumpToPlayer());
    StartRoutine(CheckGround());
    StartRoutine(RotateBody());
}

void EnemyActiveRagdollMovement::OnFrame() {
    if (LevelPhase::Finished()) {
        DisableAnim();
        return;
    }
    Transform* self = HipsTransform();
    Transform* target = PlayerHipTransform();
    if (!self || !target) return;
    const float distance = Distance(self->Position(), target->Position());
    // Rest ends kRestMargin outside the detection radius, so the ragdoll is already awake when the
    // character comes near enough to be noticed. The call is made every frame because SetResting
    // also puts a touched ragdoll back to sleep.
    if (EnemyActiveRagdoll* r = ragdoll.Get()) r->SetResting(!isPlayerDetected && distance >= detectionDist + kRestMargin);
    // The sight ray only matters for an enemy that has not seen the character
    // yet and is near enough to: the cheap distance test goes first.
    if (!isPlayerDetected && distance < detectionDist)
        if (RaycastTarget* sight = RaycastTarget::Instance(); sight && sight->CastTagTarget(*self, *target, "Enemy"))
            isPlayerDetected = true;
    if (!player.Get() || !isPlayerDetected) return;
    if (Animator* a = anim.Get()) a->SetBool("Run", true);
    // The height difference is dropped so that the hips turn towards the character without tilting
    // up or down.
    const Vec3 d(target->Position().x - self->Position().x, 0.f, target->Position().z - self->Position().z);
    const Quat look = RotateTowards(self->Rotation(), LookRotation(d, Vec3(0.f, 1.f, 0.f)), 180.f);
    // Needs no null test: `self` was found through this same joint.
    DriveJoint* joint = hips.Get();
    joint->SetTargetRotation(Slerp(joint->TargetRotation(), look, kTurnFactor));
}

void EnemyActiveRagdollMovement::DisableAnim() {
    if (Animator* a = anim.Get()) a->SetBool("Run", false);
}

Routine EnemyActiveRagdollMovement::JumpToPlayer() {
    while (IsActiveAndEnabled() && !IsDead() && !LevelPhase::Finished()) {
        Transform* self = HipsTransform();
        Transform* target = PlayerHipTransform();
        // The enemy jumps only while its hips are level with the character's or lower. The push
        // follows the full direction, so it also lifts when the character is higher.
        if (isPlayerDetected && isGrounded && self && target && self->Position().y - target->Position().y <= 0.f) {
            if (Body* body = self->Owner().GetBehaviour<Body>())
                body->AddForce(SafeNormalize(target->Position() - self->Position()) * jumpForce, ForceMode::Force);
            co_await Seconds{JumpPause(GetServices().random)};
        }
        // Reached on every pass, jump or not; without it the loop would never yield while a jump
        // is not allowed.
        co_await NextFrame{};
    }
}

Routine EnemyActiveRagdollMovement::CheckGround() {
    while (IsActiveAndEnabled() && !IsDead()) {
        const Transform* self = HipsTransform();
        // Between probes the flag keeps its last value, so a jump can act on an answer up to
        // kProbeInterval old. Missing hips count as not grounded.
        isGrounded = self && Physics::Raycast(self->Position(), Vec3(0.f, -1.f, 0.f), kGroundProbe);
        co_await Seconds{kProbeInterval};
    }
}

Routine EnemyActiveRagdollMovement::RotateBody() {
    while (IsActiveAndEnabled() && !IsDead() && !LevelPhase::Finished()) {
        if (!isPlayerDetected) {
            co_await NextFrame{};
            continue;
        }
        // One cycle: a swing each way, each closing exactly on its target.
        for (float yaw : {kSwayAngle, -kSwayAngle}) {
            float t = 0.f;
            do {
                // The blend starts from the joint's current target, not from where the swing
                // began, so it closes faster than evenly: steps at 0.25 and 0.5 of kSwayTime leave
                // 0.75 and then 0.375 of the way. The last step clamps to 1 and lands on the
                // target.
                t += GetTime().deltaTime;
                if (DriveJoint* joint = torso.Get())
                    joint->SetTargetRotation(Slerp(joint->TargetRotation(), Euler(0.f, yaw, 0.f), Clamp01(t / kSwayTime)));
                co_await NextFrame{};
            } while (t < kSwayTime);
        }
        co_await NextFrame{};
    }
}

bool EnemyActiveRagdollMovement::IsDead() const {
    const EnemyHealth* health = eHealth.Get();
    // An enemy without EnemyHealth counts as alive, so its routines do not end by death.
    return health && health->IsDead();
}

// Looked up anew on each call, null when the joint is gone. The routines ask again on every pass
// rather than hold the pointer across a wait.
Transform* EnemyActiveRagdollMovement::HipsTransform() const {
    DriveJoint* joint = hips.Get();
    return joint ? &joint->GetTransform() : nullptr;
}

Transform* EnemyActiveRagdollMovement::PlayerHipTransform() const {
    SceneObject* h = playerHip.Get();
    return h ? &h->GetTransform() : nullptr;
}

} // namespace kb
