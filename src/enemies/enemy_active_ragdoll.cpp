#include "enemies/enemy_active_ragdoll.h"

#include "enemies/enemy_active_ragdoll_movement.h"
#include "engine/core/scene_object.h"

namespace kb {

void EnemyActiveRagdoll::Declare(Declaration<EnemyActiveRagdoll>& d) {
    d.Field("solverIterations", &EnemyActiveRagdoll::solverIterations, "position solver iterations of every body")
        .Range(1, 100)
        .Field("solverVelocyIterations", &EnemyActiveRagdoll::solverVelocyIterations, "velocity solver iterations of every body")
        .Range(0, 100)
        .Field("maxAngularSpeed", &EnemyActiveRagdoll::maxAngularSpeed, "angular velocity cap of every body, rad/s")
        .Range(0, 1e4);
}

void EnemyActiveRagdoll::OnStart() {
    movement = GetBehaviour<EnemyActiveRagdollMovement>();
    rbs.clear();
    for (Body* b : Owner().GetBehavioursInChildren<Body>()) rbs.emplace_back(b);
    cJoints.clear();
    for (DriveJoint* j : Owner().GetBehavioursInChildren<DriveJoint>()) cJoints.emplace_back(j);
    SetupRigidbodies();
}

void EnemyActiveRagdoll::SetupRigidbodies() {
    for (Ref<Body>& r : rbs)
        if (Body* b = r.Get()) {
            b->SetSolverIterations(solverIterations);
            b->SetSolverVelocityIterations(solverVelocyIterations);
            b->SetMaxAngularVelocity(float(maxAngularSpeed));
        }
}

void EnemyActiveRagdoll::DisableActiveRagdoll() {
    if (EnemyActiveRagdollMovement* m = movement.Get()) {
        m->DisableAnim();
        m->isPlayerDetected = false;
    }
    for (Ref<Body>& r : rbs)
        if (Body* b = r.Get()) b->SetFreezeRotation(false);
    for (Ref<DriveJoint>& r : cJoints)
        if (DriveJoint* j = r.Get()) {
            JointDrive x = j->AngularXDrive();
            x.positionSpring = x.positionDamper = kLimpDrive;
            j->SetAngularXDrive(x);
            JointDrive yz = j->AngularYZDrive();
            yz.positionSpring = yz.positionDamper = kLimpDrive;
            j->SetAngularYZDrive(yz);
        }
}

} // namespace kb
