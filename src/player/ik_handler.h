#pragma once
// Pins both hands of an animated skeleton to two pointer objects during the
// animator's IK pass, so the animated arms reach for wherever the pointers
// are. The animator's controller must have its IK pass on, and the animator
// must sit on the same object (it is taken from there before the first frame).
#include "engine/anim/animator_ik_hook.h"
#include "engine/core/behaviour.h"

namespace kb {

class Animator;

class IKHandler final : public Behaviour, public AnimatorIKHook {
public:
    static constexpr const char* kTypeName = "IKHandler";

    bool ikActive = false;            ///< scene: when clear, the hands are left as animated
    Ref<Animator> anim;               ///< the own object's animator, taken before the first frame
    Ref<SceneObject> leftArmPointer;  ///< scene: what the left hand reaches for
    Ref<SceneObject> rightArmPointer; ///< scene: what the right hand reaches for

    static void Declare(Declaration<IKHandler>& d);

    void OnStart() override;
    void OnAnimatorIK(Animator& animator) override;
};

} // namespace kb
