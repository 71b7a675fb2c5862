#include "engine/anim/animator_controller.h"

namespace kb {

template <> const std::vector<EnumName>& EnumNamesOf<AnimatorParameterKind>() {
    static const std::vector<EnumName> names{{"bool", int(AnimatorParameterKind::Bool)},
                                             {"trigger", int(AnimatorParameterKind::Trigger)}};
    return names;
}

template <> const std::vector<EnumName>& EnumNamesOf<AnimatorConditionKind>() {
    static const std::vector<EnumName> names{{"trigger", int(AnimatorConditionKind::Trigger)},
                                             {"true", int(AnimatorConditionKind::IfTrue)},
                                             {"false", int(AnimatorConditionKind::IfFalse)}};
    return names;
}

} // namespace kb
