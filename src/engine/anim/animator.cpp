/*
 * Runs a controller's states on the owner object. Prepare compiles the controller's names into
 * indices whenever a different controller is set, and Restart then fills the parameter values and
 * enters the first state. Script calls such as SetTrigger and Play change the values or the state
 * between passes; Animate advances the clips, sends events, applies the pose, takes a transition
 * and runs the IK pass. Event methods and IK hooks may disable the animator midway, so its active
 * state is tested again after each of these steps.
 */
#include "engine/anim/animator.h"

#include "engine/anim/animation_system.h"
#include "engine/anim/animator_ik_hook.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

#include <algorithm>

namespace kb {
namespace {
// The name getters return references, so the empty name needs an object that outlives the call.
const std::string kNoState;
}

void Animator::Declare(Declaration<Animator>& d) {
    d.Field("controller", &Animator::controller, "the state machine (a controller asset)")
        .Field("leftUpperArm", &Animator::leftUpperArm, "left arm chain for hand goals: the upper arm")
        .Field("leftLowerArm", &Animator::leftLowerArm, "left arm chain: the lower arm")
        .Field("leftHand", &Animator::leftHand, "left arm chain: the hand")
        .Field("rightUpperArm", &Animator::rightUpperArm, "right arm chain for hand goals: the upper arm")
        .Field("rightLowerArm", &Animator::rightLowerArm, "right arm chain: the lower arm")
        .Field("rightHand", &Animator::rightHand, "right arm chain: the hand");
}

// Restarts only when the runtime state already exists for this controller. Otherwise the first
// Prepare compiles and restarts, once the controller is there.
void Animator::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Of(GetScene())) system->Add(*this);
    else Log::Error("{}: Animator: the scene has no AnimationSystem; nothing will animate", Owner().Name());
    if (Prepared()) Restart();
}

// Messages are compared by their full text and kept across restarts. They should hold no changing
// numbers, or each call would log again and lengthen the list. The list is mutable so that const
// getters can report too.
void Animator::Report(const std::string& message) const {
    if (std::find(reported_.begin(), reported_.end(), message) != reported_.end()) return;
    reported_.push_back(message);
    Log::Error("{}", message);
}

bool Animator::Prepare() {
    if (!controller) return false;
    // The pointers are compared, not the contents. A null controller returns before this and
    // leaves the old runtime state in place.
    if (active_ != controller) {
        // Set before Compile and Restart, which both read the states through active_.
        active_ = controller;
        Compile();
        Restart();
    }
    return current_ >= 0;
}

// Needs active_ to be set. With duplicate names the first state wins.
int Animator::FindState(std::string_view name) const {
    const auto& states = active_->states;
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return int(i);
    return -1;
}

// Searches controller, not active_, so that GetBool can look up a parameter before the first
// Prepare. The index fits values_ only once both are the same.
int Animator::FindParameter(std::string_view name) const {
    const auto& params = controller->parameters;
    for (size_t i = 0; i < params.size(); ++i)
        if (params[i].name == name) return int(i);
    return -1;
}

// Resolves names once so that each pass compares only integers. With states Idle and Walk, a
// transition from "" to "Walk" becomes from -1, to 1. A faulty transition is reported and left
// out; the others keep their order, which decides which one fires first.
void Animator::Compile() {
    const AnimatorController& c = *active_;
    const std::string& owner = Owner().Name();
    if (c.states.empty()) Report(fmt::format("{}: Animator: controller \"{}\" has no states", owner, c.name));
    transitions_.clear();
    for (const AnimatorTransition& t : c.transitions) {
        const int from = t.from.empty() ? -1 : FindState(t.from);
        const int to = FindState(t.to);
        const std::string what = fmt::format("{}: Animator: controller \"{}\": transition \"{}\" -> \"{}\"", owner,
                                             c.name, t.from.empty() ? "any state" : t.from, t.to);
        // FindState also gives -1 for an unknown name, so the empty source is tested by its text.
        // Otherwise a misspelt source would act as "any state".
        if ((!t.from.empty() && from < 0) || to < 0) {
            Report(what + " names an unknown state; ignored");
            continue;
        }
        // With nothing to wait for, such a transition would fire as soon as its source state was
        // entered.
        if (t.conditions.empty() && t.exitTime < 0.f) {
            Report(what + " has neither a condition nor an exit time; ignored");
            continue;
        }
        Transition compiled{from, to, {}, t.exitTime, std::max(0.f, t.duration)};
        bool valid = true;
        for (const AnimatorCondition& cond : t.conditions) {
            const int p = FindParameter(cond.parameter);
            const bool wantsTrigger = cond.kind == AnimatorConditionKind::Trigger;
            // Trigger conditions need a trigger parameter, and the other kinds need a bool.
            if (p < 0 || (c.parameters[size_t(p)].kind == AnimatorParameterKind::Trigger) != wantsTrigger) {
                Report(fmt::format("{} tests \"{}\", which is not a {} parameter; ignored", what, cond.parameter,
                                   wantsTrigger ? "trigger" : "bool"));
                // One bad condition drops the whole transition; keeping the rest would let it fire
                // on fewer conditions than were asked for.
                valid = false;
                break;
            }
            compiled.conditions.push_back({p, cond.kind});
        }
        if (valid) transitions_.push_back(std::move(compiled));
    }
}

// Values are stored in the controller's parameter order, so FindParameter's index addresses them
// directly. Triggers start clear whatever their default value says.
void Animator::Restart() {
    values_.clear();
    for (const AnimatorParameter& p : active_->parameters)
        values_.push_back(p.kind == AnimatorParameterKind::Bool && p.defaultValue);
    // With no current state, the Enter below neither fades nor records a previous state. If the
    // controller has no states, current_ stays -1 and Prepare returns false.
    current_ = previous_ = -1;
    fading_ = false;
    if (!active_->states.empty()) Enter(0, 0.f);
}

void Animator::Enter(int state, float fadeSeconds) {
    previous_ = current_;
    // A fade needs both a positive duration and a state to fade from; a cut also ends any fade
    // still running.
    fading_ = fadeSeconds > 0.f && current_ >= 0;
    if (fading_) {
        // The old play head has to be moved out before Start below reuses currentPlay_.
        fadingPlay_ = std::move(currentPlay_);
        fadeElapsed_ = 0.f;
        fadeDuration_ = fadeSeconds;
    }
    current_ = state;
    const AnimatorState& s = active_->states[size_t(state)];
    currentPlay_.Start(s.clip, s.speed);
    // A template's animator has no scene and never runs; it only keeps its settings.
    clock_ = Owner().GetScene() ? GetTime().time : 0.0;
}

void Animator::Play(std::string_view state) {
    // Compiles a newly set controller now. Left to the next pass, its restart would replace the
    // state chosen here with the entry state.
    if (!Prepare()) {
        Report(fmt::format("{}: Animator: cannot play \"{}\": no controller with states", Owner().Name(), state));
        return;
    }
    const int s = FindState(state);
    if (s < 0) {
        Report(fmt::format("{}: Animator: no state \"{}\" to play", Owner().Name(), state));
        return;
    }
    Enter(s, 0.f);
}

// A result of 0 or more is a valid index into values_, because Prepare has run for this controller
// by then.
int Animator::ParameterFor(std::string_view name, AnimatorParameterKind kind, const char* use) {
    if (!controller) {
        Report(fmt::format("{}: Animator: {}(\"{}\") without a controller", Owner().Name(), use, name));
        return -1;
    }
    // Has to run before the value is written: a first Prepare during the next pass would reset it
    // to its default.
    Prepare();
    const int p = FindParameter(name);
    if (p < 0 || active_->parameters[size_t(p)].kind != kind) {
        Report(fmt::format("{}: Animator: {}(\"{}\"): the controller has no {} parameter of that name", Owner().Name(),
                           use, name, kind == AnimatorParameterKind::Trigger ? "trigger" : "bool"));
        return -1;
    }
    return p;
}

// The trigger stays set until a transition that tests it fires, ResetTrigger clears it or the
// animator restarts.
void Animator::SetTrigger(std::string_view name) {
    if (int p = ParameterFor(name, AnimatorParameterKind::Trigger, "SetTrigger"); p >= 0) values_[size_t(p)] = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (int p = ParameterFor(name, AnimatorParameterKind::Trigger, "ResetTrigger"); p >= 0) values_[size_t(p)] = false;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (int p = ParameterFor(name, AnimatorParameterKind::Bool, "SetBool"); p >= 0) values_[size_t(p)] = value;
}

// Being const, it cannot prepare the controller, so it only reads what is there.
bool Animator::GetBool(std::string_view name) const {
    const int p = controller ? FindParameter(name) : -1;
    if (p < 0 || controller->parameters[size_t(p)].kind != AnimatorParameterKind::Bool) {
        Report(fmt::format("{}: Animator: GetBool(\"{}\"): the controller has no bool parameter of that name",
                           Owner().Name(), name));
        return false;
    }
    // Not run yet for this controller: the parameters still hold their defaults.
    return Prepared() ? values_[size_t(p)] != 0 : controller->parameters[size_t(p)].defaultValue;
}

// Before the controller is prepared, this names its first state, the one Restart will enter.
const std::string& Animator::CurrentStateName() const {
    if (Prepared()) return current_ >= 0 ? active_->states[size_t(current_)].name : kNoState;
    return controller && !controller->states.empty() ? controller->states.front().name : kNoState;
}

// The name remains after the crossfade has ended, until the next switch or restart.
const std::string& Animator::PreviousStateName() const {
    return Prepared() && previous_ >= 0 ? active_->states[size_t(previous_)].name : kNoState;
}

float Animator::NormalizedTime() const { return Prepared() ? currentPlay_.NormalizedTime() : 0.f; }

void Animator::Rebind() {
    currentPlay_.Rebind();
    fadingPlay_.Rebind();
}

void Animator::Animate(double now) {
    if (!Prepare()) return;
    // Never negative, so a play head cannot run backwards. A state entered at 2.00 and animated at
    // 2.02 advances by 0.02.
    const float dt = float(std::max(0.0, now - clock_));
    clock_ = now;
    currentPlay_.Advance(dt);
    if (fading_) {
        fadingPlay_.Advance(dt);
        fadeElapsed_ += dt;
    }
    events_.clear();
    // The names are gathered before any method is called, since a method may call Play and replace
    // currentPlay_.
    currentPlay_.CollectEvents(events_);
    ClipPlayback::SendEvents(Owner(), *this, events_);
    if (!IsActiveAndEnabled()) return;
    ApplyPose();
    // A state left now still shows where it got to; values that only it
    // animates keep them.
    if (IsActiveAndEnabled() && TakeTransition()) ApplyPose();
    if (IsActiveAndEnabled() && active_->ikPass) RunIKPass();
}

bool Animator::TakeTransition() {
    // Triggers set during a crossfade are not lost; they stay set and are tested once it is over.
    if (fading_) return false;
    for (const Transition& t : transitions_) {
        // An "any state" transition skips the state it leads to, or it could keep restarting it. A
        // transition with a named source may lead back to that same state.
        if (t.from >= 0 ? t.from != current_ : t.to == current_) continue;
        if (t.exitTime >= 0.f && !currentPlay_.Reached(t.exitTime)) continue;
        // Trigger and true conditions both hold on a set value. With no conditions all_of is true,
        // so the exit time alone decides.
        auto holds = [&](const Condition& c) {
            const bool v = values_[size_t(c.parameter)] != 0;
            return c.kind == AnimatorConditionKind::IfFalse ? !v : v;
        };
        if (!std::all_of(t.conditions.begin(), t.conditions.end(), holds)) continue;
        // Only the triggers of the transition that fires are used up; those of transitions passed
        // over stay set.
        for (const Condition& c : t.conditions)
            if (c.kind == AnimatorConditionKind::Trigger) values_[size_t(c.parameter)] = false;
        Enter(t.to, t.duration);
        return true;
    }
    return false;
}

// The old state is applied in full and the new one over it. At 0.1 s into a 0.25 s fade the new
// state's weight is 0.4. At the end the weight is 1 and fading_ clears, so the old state is no
// longer applied and TakeTransition may fire in the same pass.
void Animator::ApplyPose() {
    float weight = 1.f;
    if (fading_) {
        // The tolerance stops rounding in the summed frame times from stretching the fade by one
        // more pass.
        weight = fadeElapsed_ + kTimeEpsilon >= fadeDuration_ ? 1.f : fadeElapsed_ / fadeDuration_;
        if (weight >= 1.f) fading_ = false;
    }
    if (fading_) fadingPlay_.Apply(Owner(), 1.f);
    currentPlay_.Apply(Owner(), weight);
}

// Null tells the setter to do nothing. RunIKPass clears the goals before the hooks run, so a goal
// written earlier would be lost anyway.
IKTarget* Animator::GoalForWriting(IKGoal goal, const char* use) {
    if (!inIKPass_) {
        Report(fmt::format("{}: Animator: {} outside the IK pass is ignored (set goals in OnAnimatorIK)",
                           Owner().Name(), use));
        return nullptr;
    }
    return &goals_[size_t(goal)];
}

// The position has an effect only together with a position weight above 0, which starts at 0 in
// each pass.
void Animator::SetIKPosition(IKGoal goal, Vec3 position) {
    if (IKTarget* g = GoalForWriting(goal, "SetIKPosition")) g->position = position;
}

void Animator::SetIKRotation(IKGoal goal, Quat rotation) {
    if (IKTarget* g = GoalForWriting(goal, "SetIKRotation")) g->rotation = rotation;
}

void Animator::SetIKPositionWeight(IKGoal goal, float weight) {
    if (IKTarget* g = GoalForWriting(goal, "SetIKPositionWeight")) g->positionWeight = weight;
}

void Animator::SetIKRotationWeight(IKGoal goal, float weight) {
    if (IKTarget* g = GoalForWriting(goal, "SetIKRotationWeight")) g->rotationWeight = weight;
}

void Animator::SetIKHintPosition(IKGoal goal, Vec3 position) {
    if (IKTarget* g = GoalForWriting(goal, "SetIKHintPosition")) g->hint = position;
}

void Animator::SetIKHintWeight(IKGoal goal, float weight) {
    if (IKTarget* g = GoalForWriting(goal, "SetIKHintWeight")) g->hintWeight = weight;
}

void Animator::RunIKPass() {
    // Goals last for one pass, so a hook has to set them again every time; an arm without a new
    // goal keeps its animated pose.
    goals_ = {};
    inIKPass_ = true;
    SceneObject& owner = Owner();
    // By index: a hook may add behaviours to the object.
    for (size_t i = 0; i < owner.Behaviours().size() && IsActiveAndEnabled(); ++i) {
        Behaviour& b = *owner.Behaviours()[i];
        if (!b.IsActiveAndEnabled()) continue;
        // Hooks are found by type, so a behaviour takes part just by also deriving from
        // AnimatorIKHook.
        if (auto* hook = dynamic_cast<AnimatorIKHook*>(&b)) hook->OnAnimatorIK(*this);
    }
    inIKPass_ = false;
    // A hook may have disabled the animator; its arms are then left as the clips posed them.
    if (!IsActiveAndEnabled()) return;
    SolveGoal(IKGoal::LeftHand, leftUpperArm, leftLowerArm, leftHand);
    SolveGoal(IKGoal::RightHand, rightUpperArm, rightLowerArm, rightHand);
}

void Animator::SolveGoal(IKGoal goal, const Ref<SceneObject>& upper, const Ref<SceneObject>& lower,
                         const Ref<SceneObject>& hand) {
    const IKTarget& target = goals_[size_t(goal)];
    // Tested before the chain, so an animator that sets no hand goals needs no arm objects. One
    // weight above 0 is enough to solve.
    if (target.positionWeight <= 0.f && target.rotationWeight <= 0.f) return;
    const char* side = goal == IKGoal::LeftHand ? "left" : "right";
    SceneObject *u = upper.Get(), *l = lower.Get(), *h = hand.Get();
    // A handle gives null when its object is unset or has been destroyed.
    if (!u || !l || !h) {
        Report(fmt::format("{}: Animator: a {} hand goal is set but the {} arm chain is not", Owner().Name(), side, side));
        return;
    }
    if (!TwoBoneIK::Solve(u->GetTransform(), l->GetTransform(), h->GetTransform(), target))
        Report(fmt::format("{}: Animator: the {} arm chain is not upper arm > lower arm > hand with bone lengths",
                           Owner().Name(), side));
}

} // namespace kb
