#pragma once
// The physics of an enemy's active ragdoll: before the first frame every
// body of the enemy gets the solver iteration counts and the angular
// velocity cap its stability rests on; at death the ragdoll is switched off
// (DisableActiveRagdoll): the drives go slack and the body collapses.
//
// Out of the character's sight and reach an enemy rests (SetResting): its
// skeleton stops animating, so its drives' goals hold still, and its bodies
// sleep as soon as they are still. A touch wakes them as it wakes any body,
// and they sleep again once still; ending the rest wakes them all.
#include "engine/core/behaviour.h"
#include "engine/physics/body.h"
#include "engine/physics/drive_joint.h"

#include <vector>

namespace kb {

class EnemyActiveRagdollMovement;

class EnemyActiveRagdoll final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EnemyActiveRagdoll";

    /// Spring and damper of every angular drive once the ragdoll is off.
    static constexpr float kLimpDrive = 3.f;
    /// Under these every body of a resting ragdoll must move and turn for it to sleep.
    static constexpr float kRestSpeed = 0.1f;  ///< metres a second
    static constexpr float kRestSpin = 0.1f;   ///< radians a second

    int solverIterations = 0;        ///< scene: position solver iterations of every body
    int solverVelocyIterations = 0;  ///< scene: velocity solver iterations of every body
    int maxAngularSpeed = 0;         ///< scene: rad/s cap of every body's angular velocity
    Ref<EnemyActiveRagdollMovement> movement; ///< the one on this object, found at start
    std::vector<Ref<Body>> rbs;               ///< the bodies here and on active descendants, found at start
    std::vector<Ref<DriveJoint>> cJoints;     ///< the drive joints here and on active descendants, found at start

    static void Declare(Declaration<EnemyActiveRagdoll>& d);

    void OnStart() override;

    /// Stops the run and the chase, frees every body's rotation and slackens
    /// both angular drives of every joint to spring and damper 3 (maximum
    /// force and target rotations kept).
    void DisableActiveRagdoll();

    /// Starts or ends the rest; called every frame while it lasts, it puts
    /// the still ragdoll back to sleep after a touch.
    void SetResting(bool resting);
    bool IsResting() const { return resting_; }

private:
    void SetupRigidbodies();
    bool Asleep() const;  ///< every body sleeps
    bool Still() const;   ///< every body moves and turns slower than kRestSpeed and kRestSpin

    bool resting_ = false;
};

} // namespace kb
