#include "player/ik_handler.h"

#include "engine/anim/animator.h"
#include "engine/core/scene_object.h"

namespace kb {

namespace {

// Full weight on both goals of one hand, at the pointer's world pose.
void Reach(Animator& animator, IKGoal goal, const SceneObject& pointer) {
    const Transform& t = pointer.GetTransform();
    animator.SetIKPositionWeight(goal, 1.f);
    animator.SetIKRotationWeight(goal, 1.f);
    animator.SetIKPosition(goal, t.Position());
    animator.SetIKRotation(goal, t.Rotation());
}

} // namespace

void IKHandler::Declare(Declaration<IKHandler>& d) {
    d.Field("ikActive", &IKHandler::ikActive, "pins the hands to the pointers (default false)")
        .Field("leftArmPointer", &IKHandler::leftArmPointer, "the object the left hand reaches for")
        .Field("rightArmPointer", &IKHandler::rightArmPointer, "the object the right hand reaches for");
}

void IKHandler::OnStart() { anim = Owner().GetBehaviour<Animator>(); }

void IKHandler::OnAnimatorIK(Animator& animator) {
    // Only the own animator's pass moves these hands.
    if (!ikActive || anim.Get() != &animator) return;
    if (const SceneObject* right = rightArmPointer.Get()) Reach(animator, IKGoal::RightHand, *right);
    if (const SceneObject* left = leftArmPointer.Get()) Reach(animator, IKGoal::LeftHand, *left);
}

} // namespace kb
