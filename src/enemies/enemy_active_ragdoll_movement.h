#pragma once
// An enemy's chase. Every frame it looks for the player along a ray from its
// hips (RaycastTarget, see there for the line-of-sight rig) and, once it has
// seen the player closer than `detectionDist`, runs, turns its hips a tenth
// of the remaining way towards the player each frame (not scaled by time)
// and keeps doing so whatever happens later: detection is never lost by
// distance or walls. Three routines run beside it, started once before the
// first frame, in this order: the jumps, the ground probe, the torso sway.
// Because the probe runs second, the first jump test never sees ground.
//
// The finish (GameManager::IsFinished) stops the frame step after switching
// "Run" off, and ends the jump and sway routines at their next check; a sway
// cycle once begun always completes. A win raises that flag and GameManager::
// Init lowers it again when it builds the next level, so the enemies of a
// level built after a win notice, run, jump and sway just as after a loss. Death ends all three routines; the
// frame step does not look at health, so a dead enemy may latch detection
// again.
//
// An enemy that has not seen the player and is farther than `detectionDist`
// and kRestMargin from it rests (EnemyActiveRagdoll::SetResting): nobody
// sees it there, and it costs the simulation nothing until the player nears.
#include "engine/anim/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"
#include "engine/physics/drive_joint.h"

namespace kb {

class EnemyActiveRagdoll;
class EnemyHealth;
class PlayerMovement;

class EnemyActiveRagdollMovement final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EnemyActiveRagdollMovement";

    static constexpr float kTurnFactor = 0.1f;       ///< fraction of the way the hips turn per frame
    static constexpr float kGroundProbe = 2.f;       ///< units below the hips that count as ground
    static constexpr float kProbeInterval = 0.1f;    ///< seconds of game time between ground probes
    static constexpr float kJumpPauseMin = 1.f;      ///< seconds of game time after a jump, drawn uniformly
    static constexpr float kJumpPauseMax = 1.8f;
    static constexpr float kSwayAngle = 45.f;        ///< degrees of the torso's yaw either side
    static constexpr float kSwayTime = 0.5f;         ///< seconds of one swing
    static constexpr float kRestMargin = 5.f;        ///< metres beyond detectionDist where an enemy rests

    Ref<PlayerMovement> player;     ///< the first one in the scene, found at start
    Ref<EnemyHealth> eHealth;       ///< the one on this object, found at start
    Ref<EnemyActiveRagdoll> ragdoll; ///< the one on this object, found at start
    Ref<SceneObject> playerHip;     ///< the player's hips, found at start
    Ref<DriveJoint> hips;           ///< scene: the hips joint; reference point, jump body and steering
    Ref<DriveJoint> torso;          ///< scene: the joint the sway turns
    float detectionDist = 0.f;      ///< scene: detection radius, world units
    bool isPlayerDetected = false;  ///< scene (initial); latched by detection, cleared at death
    Ref<Animator> anim;             ///< scene: receives the bool "Run"
    float jumpForce = 1000.f;       ///< scene: newtons of one jump
    bool isGrounded = false;        ///< the last ground probe found ground

    static void Declare(Declaration<EnemyActiveRagdollMovement>& d);

    void OnStart() override;
    void OnFrame() override;

    /// Sets the animation bool "Run" to false.
    void DisableAnim();

private:
    Routine JumpToPlayer();
    Routine CheckGround();
    Routine RotateBody();
    bool IsDead() const;
    Transform* HipsTransform() const;
    Transform* PlayerHipTransform() const;
};

} // namespace kb
