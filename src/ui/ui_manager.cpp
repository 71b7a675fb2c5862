/*
 * Controls which interface elements are visible and passes button clicks on to the GameManager.
 * InitUIElements gathers the elements of all views into one list; ChangeState shows those of the
 * requested view and hides the rest of that list. The LevelScreens functions turn a level's start
 * and outcome into state changes, and do nothing while there is no UIManager instance.
 */
#include "ui/ui_manager.h"

#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/trace.h"
#include "flow/game_manager.h"
#include "shared/level_screens.h"
#include "ui/ui_element.h"

#include <fmt/format.h>

#include <algorithm>

namespace kb {

void UIManager::Declare(Declaration<UIManager>& d) {
    d.Field("_stateViews", &UIManager::_stateViews, "one view per state: which elements it shows")
        .Valid(+[](const std::vector<UIStateViewData>& views) -> std::optional<std::string> {
            // A state without its view leaves the player on no screen, with no button.
            for (const EnumName& state : EnumNamesOf<UIState>()) {
                // A missing view (0) and a duplicate (2) are both refused; the first state that
                // fails ends the check.
                const auto count = std::count_if(views.begin(), views.end(), [&](const UIStateViewData& v) { return int(v.uIState) == state.value; });
                if (count != 1) return fmt::format("expected one view of the interface state {}, got {}", state.name, count);
            }
            return std::nullopt;
        })
        .Method("OnStartGameClick", &UIManager::OnStartGameClick)
        .Method("OnTestWinLoseClick", &UIManager::OnTestWinLoseClick)
        .Method("OnEndScreenBtnClick", &UIManager::OnEndScreenBtnClick);
}

void UIManager::OnCreate() {
    SceneInstance<UIManager>::Set(*this);
    InitUIElements();
}

// An element shared by several views is kept once. ChangeState relies on this: it erases one entry
// per shown element, so a second copy would stay in the list and be hidden right after being
// shown.
void UIManager::InitUIElements() {
    _uiElements.clear();
    for (const UIStateViewData& view : _stateViews)
        for (const Ref<UIElement>& e : view.activeElements)
            if (std::find(_uiElements.begin(), _uiElements.end(), e) == _uiElements.end()) _uiElements.push_back(e);
    // Only records the state; nothing is shown or hidden until ChangeState runs.
    _currentState = UIState::Start;
}

void UIManager::ChangeState(UIState state) {
    auto view = std::find_if(_stateViews.begin(), _stateViews.end(), [state](const UIStateViewData& v) { return v.uIState == state; });
    if (view == _stateViews.end()) {
        Log::Error("{}: no view for the interface state {}", Owner().Name(), UIStateName(state));
        return;
    }
    _requestedViewData = *view;
    // Starts from every known element, and what the loop leaves is hidden. If the views together
    // list A, B and C and this one lists A and C, only B remains.
    _stateDisabledUiElements = _uiElements;
    for (const Ref<UIElement>& e : _requestedViewData.activeElements) {
        if (UIElement* element = e.Get()) element->Show();
        auto first = std::find(_stateDisabledUiElements.begin(), _stateDisabledUiElements.end(), e);
        if (first != _stateDisabledUiElements.end()) _stateDisabledUiElements.erase(first);
    }
    for (const Ref<UIElement>& e : _stateDisabledUiElements)
        if (UIElement* element = e.Get()) element->Hide();
    // Set after the shows and hides, so an element that asks for the current state from its Show
    // or Hide still gets the previous one.
    _currentState = state;
    if (Trace* trace = GetScene().GetTrace()) trace->Event("ui_state", {{"state", UIStateName(state)}});
}

void UIManager::OnStartGameClick() {
    // The state changes first, so the action phase's elements have been shown by the time
    // OnLevelStarted runs.
    ChangeState(UIState::ActionPhase);
    if (GameManager* gm = GameManager::Instance()) gm->OnLevelStarted();
}

void UIManager::OnTestWinLoseClick(bool isWin) {
    if (GameManager* gm = GameManager::Instance()) gm->OnLevelFinished(isWin);
}

// The outcome is ignored: a won and a lost level both continue through Init.
void UIManager::OnEndScreenBtnClick(bool) {
    if (GameManager* gm = GameManager::Instance()) {
        gm->PlayHaptic(HapticKind::MediumImpact);
        gm->Init();
    }
}

void LevelScreens::ShowStart() {
    if (UIManager* ui = UIManager::Instance()) ui->ChangeState(UIState::Start);
}

void LevelScreens::ShowOutcome(bool won) {
    if (UIManager* ui = UIManager::Instance()) ui->ChangeState(won ? UIState::Finish : UIState::Lose);
}

} // namespace kb
