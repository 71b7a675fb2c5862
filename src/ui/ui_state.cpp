/*
 * Gives the state enum and the view struct the names that declared data uses for them.
 */
#include "ui/ui_state.h"

#include "engine/core/behaviour.h"
#include "ui/ui_element.h"

namespace kb {

template <> const std::vector<EnumName>& EnumNamesOf<UIState>() {
    static const std::vector<EnumName> names{{"Start", 0}, {"ActionPhase", 1}, {"Lose", 2}, {"Finish", 3}};
    return names;
}

void UIStateViewData::DeclareValue(ValueDeclaration<UIStateViewData>& d) {
    d.Member("title", &UIStateViewData::title)
        .Member("uIState", &UIStateViewData::uIState)
        .Member("activeElements", &UIStateViewData::activeElements);
}

std::string_view UIStateName(UIState state) {
    for (const EnumName& n : EnumNamesOf<UIState>())
        if (n.value == static_cast<int>(state)) return n.name;
    // Reached only by a value cast from outside the enum, since the table above holds all four
    // enumerators.
    return "Unknown";
}

} // namespace kb
