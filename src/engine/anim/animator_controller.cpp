/*
 * Gives the animator controller and the value types nested in it their text names: each
 * DeclareValue ties a key to a member, and the EnumNamesOf tables tie words to enum values.
 * AnimatorController reaches the other types through its vectors, and a transition reaches its
 * conditions the same way. The keys and words are what a controller file is written in, so
 * changing one changes which files can be read.
 */
#include "engine/anim/animator_controller.h"

#include "engine/core/behaviour.h" // OpsOf, for the declared members

namespace kb {

template <> const std::vector<EnumName>& EnumNamesOf<AnimatorParameterKind>() {
    static const std::vector<EnumName> names{{"bool", int(AnimatorParameterKind::Bool)},
                                             {"trigger", int(AnimatorParameterKind::Trigger)}};
    return names;
}

template <> const std::vector<EnumName>& EnumNamesOf<AnimatorConditionKind>() {
    // The words differ from the enumerators here: "true" stands for IfTrue and "false" for
    // IfFalse.
    static const std::vector<EnumName> names{{"trigger", int(AnimatorConditionKind::Trigger)},
                                             {"true", int(AnimatorConditionKind::IfTrue)},
                                             {"false", int(AnimatorConditionKind::IfFalse)}};
    return names;
}

void AnimatorParameter::DeclareValue(ValueDeclaration<AnimatorParameter>& d) {
    d.Member("name", &AnimatorParameter::name).Member("kind", &AnimatorParameter::kind).Member("default", &AnimatorParameter::defaultValue);
}

void AnimatorCondition::DeclareValue(ValueDeclaration<AnimatorCondition>& d) {
    d.Member("kind", &AnimatorCondition::kind).Member("parameter", &AnimatorCondition::parameter);
}

void AnimatorTransition::DeclareValue(ValueDeclaration<AnimatorTransition>& d) {
    // Range limits the member declared just before it, so its place in the chain matters: -1 to
    // 100 belongs to exitTime, 0 to 3600 to duration.
    d.Member("from", &AnimatorTransition::from)
        .Member("to", &AnimatorTransition::to)
        .Member("conditions", &AnimatorTransition::conditions)
        .Member("exitTime", &AnimatorTransition::exitTime)
        .Range(-1, 100)
        .Member("duration", &AnimatorTransition::duration)
        .Range(0, 3600);
}

void AnimatorState::DeclareValue(ValueDeclaration<AnimatorState>& d) {
    d.Member("name", &AnimatorState::name).Member("clip", &AnimatorState::clip).Member("speed", &AnimatorState::speed).Range(-100, 100);
}

void AnimatorController::DeclareValue(ValueDeclaration<AnimatorController>& d) {
    d.Member("parameters", &AnimatorController::parameters)
        .Member("states", &AnimatorController::states)
        .Member("transitions", &AnimatorController::transitions)
        .Member("ikPass", &AnimatorController::ikPass);
}

} // namespace kb
