#include "ui/ui_state.h"

namespace kb {

template <> const std::vector<EnumName>& EnumNamesOf<UIState>() {
    static const std::vector<EnumName> names{{"Start", 0}, {"ActionPhase", 1}, {"Lose", 2}, {"Finish", 3}};
    return names;
}

std::string_view UIStateName(UIState state) {
    for (const EnumName& n : EnumNamesOf<UIState>())
        if (n.value == static_cast<int>(state)) return n.name;
    return "Unknown";
}

} // namespace kb
