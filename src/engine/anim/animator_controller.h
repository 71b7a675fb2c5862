#pragma once
// The state machine an Animator runs: settings shared by every animator
// that uses it (each keeps its own current state and parameter values).
// One layer: named states, each playing a clip at a speed; parameters
// (bools and triggers) set by name; transitions between states that fire
// when all their conditions hold, optionally only after an exit time, with
// an optional crossfade. The first state is the one an animator starts in.
#include "engine/anim/animation_clip.h"

#include <memory>
#include <string>
#include <vector>

namespace kb {

enum class AnimatorParameterKind : uint8_t {
    Bool,
    Trigger, ///< a bool that a transition using it clears when it fires
};

struct AnimatorParameter {
    std::string name;
    AnimatorParameterKind kind = AnimatorParameterKind::Bool;
    bool defaultValue = false; ///< bools: the value an animator starts with

    static void DeclareValue(ValueDeclaration<AnimatorParameter>& d);
};

enum class AnimatorConditionKind : uint8_t {
    Trigger, ///< the trigger is set
    IfTrue,  ///< the bool is true
    IfFalse, ///< the bool is false
};

struct AnimatorCondition {
    AnimatorConditionKind kind = AnimatorConditionKind::Trigger;
    std::string parameter;

    static void DeclareValue(ValueDeclaration<AnimatorCondition>& d);
};

struct AnimatorTransition {
    std::string from; ///< the source state; empty: any state but the destination itself
    std::string to;
    std::vector<AnimatorCondition> conditions; ///< all must hold
    float exitTime = -1.f; ///< normalised time of the source state from which it may fire, -1 to 100; below 0: any time
    float duration = 0.f;  ///< crossfade in seconds of game time, 0 to 3600; 0 switches at once

    static void DeclareValue(ValueDeclaration<AnimatorTransition>& d);
};

struct AnimatorState {
    std::string name;
    std::shared_ptr<const AnimationClip> clip; ///< none: an empty state lasting 1 s
    float speed = 1.f;                         ///< clip seconds per second of game time, -100 to 100

    static void DeclareValue(ValueDeclaration<AnimatorState>& d);
};

struct AnimatorController {
    std::string name;
    std::vector<AnimatorParameter> parameters;
    std::vector<AnimatorState> states; ///< the first is the entry state
    std::vector<AnimatorTransition> transitions; ///< tried in this order; the first that holds fires
    bool ikPass = false; ///< run the animated object's IK hooks and solve hand goals every pass

    /// The members a controller file holds (the name is the file's).
    static void DeclareValue(ValueDeclaration<AnimatorController>& d);
};

template <> const std::vector<EnumName>& EnumNamesOf<AnimatorParameterKind>();
template <> const std::vector<EnumName>& EnumNamesOf<AnimatorConditionKind>();

} // namespace kb
