/*
 * Tunes, rests and finally slackens the bodies and joints of one enemy. OnStart gathers them into
 * two lists, and the later methods work from those lists without searching the hierarchy again.
 * The movement behaviour drives the resting state frame by frame, and the enemy's death calls
 * DisableActiveRagdoll, which in turn reaches back into the movement to stop the chase.
 */
#include "enemies/enemy_active_ragdoll.h"

#include "enemies/enemy_active_ragdoll_movement.h"
#include "engine/core/scene_object.h"
#include "engine/math/math_util.h"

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
    // Must follow the filling of rbs, since it walks that list.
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
        // While this flag is set, the movement's frame step turns "Run" on again, so clearing the
        // bool in the animator would not last by itself.
        m->isPlayerDetected = false;
    }
    for (Ref<Body>& r : rbs)
        if (Body* b = r.Get()) b->SetFreezeRotation(false);
    for (Ref<DriveJoint>& r : cJoints)
        if (DriveJoint* j = r.Get()) {
            // The drive is read, changed in two members and set back, which is how its remaining
            // settings survive.
            JointDrive x = j->AngularXDrive();
            x.positionSpring = x.positionDamper = kLimpDrive;
            j->SetAngularXDrive(x);
            JointDrive yz = j->AngularYZDrive();
            yz.positionSpring = yz.positionDamper = kLimpDrive;
            j->SetAngularYZDrive(yz);
        }
}

void EnemyActiveRagdoll::SetResting(bool resting) {
    // This block acts on a change of state alone: the animator is switched and, at the end of a
    // rest, the bodies are woken. The sleep test below it runs on every call.
    if (resting != resting_) {
        resting_ = resting;
        if (EnemyActiveRagdollMovement* m = movement.Get())
            if (Animator* a = m->anim.Get()) a->SetEnabled(!resting);
        if (!resting)
            for (Ref<Body>& r : rbs)
                if (Body* b = r.Get()) b->WakeUp();
    }
    // Sleep is forced on the whole ragdoll or not at all. A single body still moving holds it
    // back, so an enemy that begins its rest in mid-fall is not frozen there, and one already
    // asleep is not put to sleep again.
    if (resting_ && !Asleep() && Still())
        for (Ref<Body>& r : rbs)
            if (Body* b = r.Get()) b->Sleep();
}

bool EnemyActiveRagdoll::Asleep() const {
    // References that no longer resolve are skipped, so a ragdoll with no bodies left counts as
    // asleep.
    for (const Ref<Body>& r : rbs)
        if (const Body* b = r.Get(); b && !b->IsSleeping()) return false;
    return true;
}

bool EnemyActiveRagdoll::Still() const {
    // Squares are compared to spare the roots: a speed of 0.05 gives 0.0025, under the limit of
    // 0.01. A body exactly at a limit still counts as moving.
    for (const Ref<Body>& r : rbs)
        if (const Body* b = r.Get(); b && (SqrMagnitude(b->Velocity()) >= kRestSpeed * kRestSpeed ||
                                           SqrMagnitude(b->AngularVelocity()) >= kRestSpin * kRestSpin))
            return false;
    return true;
}

} // namespace kb
