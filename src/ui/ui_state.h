#pragma once
// The interface's states and one state's view.
#include "engine/core/declaration.h"

#include <string>
#include <vector>

namespace kb {

class UIElement;

enum class UIState { Start = 0, ActionPhase = 1, Lose = 2, Finish = 3 };

template <> const std::vector<EnumName>& EnumNamesOf<UIState>();

std::string_view UIStateName(UIState state);

struct UIStateViewData {
    std::string title;                     ///< the state's name, for the reader of the scene file
    UIState uIState = UIState::Start;
    std::vector<Ref<UIElement>> activeElements; ///< shown in this state, in this order

    static void DeclareValue(ValueDeclaration<UIStateViewData>& d);
};

} // namespace kb
