#pragma once
// Switches the whole interface between its states. Entering a state shows
// the elements its view lists, in order, then hides every other element
// that any view lists: all shows before all hides, every time.
#include "engine/core/behaviour.h"
#include "engine/core/scene_instance.h"
#include "ui/ui_state.h"

#include <vector>

namespace kb {

class UIManager final : public Behaviour {
public:
    static constexpr const char* kTypeName = "UIManager";

    std::vector<UIStateViewData> _stateViews; ///< scene: the first view of a state is used

    static void Declare(Declaration<UIManager>& d);

    static UIManager* Instance() { return SceneInstance<UIManager>::Get(); }

    /// A state without a view changes nothing (one error line).
    void ChangeState(UIState state);
    UIState GetCurrentState() const { return _currentState; }
    const std::vector<Ref<UIElement>>& Elements() const { return _uiElements; }

    void OnStartGameClick();
    void OnTestWinLoseClick(bool isWin);
    void OnEndScreenBtnClick(bool isWin);

    void OnCreate() override;

private:
    void InitUIElements();

    std::vector<Ref<UIElement>> _uiElements;
    std::vector<Ref<UIElement>> _stateDisabledUiElements;
    UIStateViewData _requestedViewData;
    UIState _currentState = UIState::Start;
};

} // namespace kb
