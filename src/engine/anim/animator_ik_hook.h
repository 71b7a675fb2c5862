#pragma once
// Implemented by a behaviour that sets hand goals: an Animator whose
// controller has its IK pass on calls OnAnimatorIK on every active and
// enabled behaviour of its own object that implements this, each pass, after
// the animation is applied and before the goals are solved. Goal weights
// start at 0 every pass, so a hook that sets nothing leaves the pose alone.
namespace kb {

class Animator;

class AnimatorIKHook {
public:
    virtual ~AnimatorIKHook() = default;
    virtual void OnAnimatorIK(Animator& animator) = 0;
};

} // namespace kb
