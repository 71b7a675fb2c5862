#pragma once
// The animation controller behaviour: runs an AnimatorController on its
// object. It animates in the scene's animation pass (AnimationSystem), not
// in OnFrame, in game (scaled) time. The controller may be set after the
// animator wakes (a loader fills fields after adding the behaviour): the
// entry state starts at the first pass that sees it.
//
// One pass:
//   1. the current state's play head advances (and the fading-out one's) by
//      the game time since the last pass, or since the state was entered:
//      a state played during OnFrame shows its first pose in that frame's
//      pass, one played after the pass has moved by a frame at the next;
//   2. the events passed by the current state are sent (ClipPlayback); a
//      state fading out sends none;
//   3. the pose is applied: the fading-out state, then the current one
//      blended over it by the crossfade's progress;
//   4. at most one transition fires: the first, in the controller's order,
//      whose source is the current state (or any other state), whose exit
//      time is reached and whose conditions all hold; the triggers it tests
//      are cleared, and the new state's first pose is applied over the old
//      one's. No transition fires during a crossfade;
//   5. with the controller's IK pass on: goal weights reset to 0, the IK
//      hooks of the object run (AnimatorIKHook), then each hand goal is
//      solved on its arm chain (TwoBoneIK).
//
// An animator that is enabled again starts over in its entry state with
// the parameters' default values. Unknown states and parameters are logged
// (once per name) and ignored.
#include "engine/anim/animator_controller.h"
#include "engine/anim/clip_playback.h"
#include "engine/anim/two_bone_ik.h"
#include "engine/core/behaviour.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace kb {

enum class IKGoal : uint8_t { LeftHand, RightHand };

class Animator final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Animator";

    std::shared_ptr<const AnimatorController> controller;   ///< scene: the state machine
    Ref<SceneObject> leftUpperArm, leftLowerArm, leftHand;    ///< scene: the left arm chain for hand goals
    Ref<SceneObject> rightUpperArm, rightLowerArm, rightHand; ///< scene: the right arm chain

    static void Declare(Declaration<Animator>& d);

    void OnEnable() override;

    /// Switches to `state` at once, from its beginning (normalised time 0),
    /// also when it is already playing; ends a crossfade in progress.
    void Play(std::string_view state);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;

    /// The current state (the one faded into during a crossfade); empty
    /// without a controller with states.
    const std::string& CurrentStateName() const;
    /// The state left last (the one fading out during a crossfade); empty
    /// before the first switch.
    const std::string& PreviousStateName() const;
    /// The current state's time over its length, loops counted.
    float NormalizedTime() const;
    bool IsInTransition() const { return fading_; }

    /// Hand goals in world space; only inside OnAnimatorIK.
    void SetIKPosition(IKGoal goal, Vec3 position);
    void SetIKRotation(IKGoal goal, Quat rotation);
    void SetIKPositionWeight(IKGoal goal, float weight);
    void SetIKRotationWeight(IKGoal goal, float weight);
    /// A point the elbow bends towards, with its weight.
    void SetIKHintPosition(IKGoal goal, Vec3 position);
    void SetIKHintWeight(IKGoal goal, float weight);
    const IKTarget& GetIKGoal(IKGoal goal) const { return goals_[size_t(goal)]; }

    /// Finds the animated objects again (after the hierarchy changed).
    void Rebind();

private:
    friend class AnimationSystem;

    /// One pass at game time `now` (Time::time).
    void Animate(double now);
    struct Condition {
        int parameter;
        AnimatorConditionKind kind;
    };
    struct Transition {
        int from; ///< -1: any state
        int to;
        std::vector<Condition> conditions;
        float exitTime, duration;
    };

    /// Makes the runtime state for the current controller if it changed;
    /// false when there is no state to run.
    bool Prepare();
    void Compile();
    void Restart();
    void Enter(int state, float fadeSeconds);
    /// Fires the first transition that holds; true when one did.
    bool TakeTransition();
    void ApplyPose();
    void RunIKPass();
    void SolveGoal(IKGoal goal, const Ref<SceneObject>& upper, const Ref<SceneObject>& lower, const Ref<SceneObject>& hand);
    bool Prepared() const { return controller && active_ == controller; }
    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    /// The index of a parameter of `kind`, or -1 (logged) for `use` of an unknown one.
    int ParameterFor(std::string_view name, AnimatorParameterKind kind, const char* use);
    IKTarget* GoalForWriting(IKGoal goal, const char* use);
    /// Logs each distinct message once: a script that sets a missing
    /// parameter every frame must not flood the log.
    void Report(const std::string& message) const;

    std::shared_ptr<const AnimatorController> active_; ///< the controller the runtime state was made for
    std::vector<Transition> transitions_;
    std::vector<char> values_; ///< parameter values, by the controller's parameter order
    int current_ = -1, previous_ = -1;
    ClipPlayback currentPlay_, fadingPlay_;
    bool fading_ = false;
    float fadeElapsed_ = 0.f, fadeDuration_ = 0.f;
    double clock_ = 0.0; ///< game time up to which the play heads have moved
    bool inIKPass_ = false;
    std::array<IKTarget, 2> goals_{};
    std::vector<std::string> events_; ///< this pass's event methods
    mutable std::vector<std::string> reported_;
};

} // namespace kb
