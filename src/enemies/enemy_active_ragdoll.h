#pragma once
// The physics of an enemy's active ragdoll: before the first frame every
// body of the enemy gets the solver iteration counts and the angular
// velocity cap its stability rests on; at death the ragdoll is switched off
// (DisableActiveRagdoll): the drives go slack and the body collapses.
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

private:
    void SetupRigidbodies();
};

} // namespace kb
