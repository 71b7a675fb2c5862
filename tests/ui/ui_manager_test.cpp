/*
 * Checks which elements a UIManager shows and hides on a state change, and in which order.
 * Recording elements append to one global call log, which is cleared just before ChangeState, so
 * only the calls of that request are compared. Both tests build the objects under an inactive
 * root, fill the views and then activate it. The parameterised suite runs a table of view layouts,
 * while the last test repeats a request for the current state.
 */
#include "engine/core/scene.h"
#include "ui/ui_element.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kb {
namespace {

// Shared by the tests in this file and not reset between them, so a test must clear it after its
// setup and before the request it measures.
std::vector<std::string> gCalls;

// Records Show and Hide calls as "+name" and "-name".
class Recording final : public UIElement {
public:
    static constexpr const char* kTypeName = "RecordingElement";
    void Show() override {
        gCalls.push_back("+" + Owner().Name());
        UIElement::Show();
    }
    void Hide() override {
        gCalls.push_back("-" + Owner().Name());
        UIElement::Hide();
    }
};

// One row of the table. The calls field is compared as an exact sequence, so order and duplicates
// count as well as membership.
struct ViewRuleCase {
    const char* name;
    // Views as lists of element letters per state, in _stateViews order.
    std::vector<std::pair<UIState, std::string>> views;
    UIState request;
    std::vector<std::string> calls;
};

class UIManagerViewRules : public ::testing::TestWithParam<ViewRuleCase> {};

TEST_P(UIManagerViewRules, ShowsThenHides) {
    const ViewRuleCase& c = GetParam();
    Scene scene;
    SceneObject& root = scene.CreateObject("ui");
    // The root sleeps while children, manager and views are put together, so the manager wakes
    // with its fields complete.
    root.SetActive(false);
    std::map<char, Recording*> byName;
    // All four elements exist in every case, even where the views mention only some; one that no
    // view lists must cause no call at all.
    for (char n : std::string("abcd")) byName[n] = scene.CreateObject(std::string(1, n), &root).AddBehaviour<Recording>();
    UIManager* m = root.AddBehaviour<UIManager>();
    for (auto& [state, letters] : c.views) {
        UIStateViewData v{std::string(UIStateName(state)), state, {}};
        for (char l : letters) v.activeElements.push_back(byName[l]);
        m->_stateViews.push_back(v);
    }
    root.SetActive(true);
    gCalls.clear();
    m->ChangeState(c.request);
    EXPECT_EQ(gCalls, c.calls) << c.name;
}

// Expected pattern: the elements of the first matching view are shown in list order, then the
// elements listed elsewhere and not in that view are hidden. With Start "ab" and Lose "b", a
// request for Lose gives "+b", "-a": b is not hidden although Start lists it too. With two Start
// views, only "a" is shown and "b" is hidden like any other element.
INSTANTIATE_TEST_SUITE_P(
    Cases, UIManagerViewRules,
    ::testing::Values(
        ViewRuleCase{"shows_listed_then_hides_the_rest", {{UIState::Start, "a"}, {UIState::Finish, "bc"}}, UIState::Finish, {"+b", "+c", "-a"}},
        ViewRuleCase{"element_in_two_states_stays_shown", {{UIState::Start, "ab"}, {UIState::Lose, "b"}}, UIState::Lose, {"+b", "-a"}},
        ViewRuleCase{"listed_twice_shown_twice_never_hidden", {{UIState::Start, "aa"}, {UIState::Lose, "b"}}, UIState::Start, {"+a", "+a", "-b"}},
        ViewRuleCase{"unlisted_element_is_left_alone", {{UIState::Start, "a"}, {UIState::Lose, "b"}}, UIState::Start, {"+a", "-b"}},
        ViewRuleCase{"first_view_of_a_state_wins", {{UIState::Start, "a"}, {UIState::Start, "b"}}, UIState::Start, {"+a", "-b"}},
        ViewRuleCase{"state_without_view_changes_nothing", {{UIState::Start, "a"}}, UIState::Finish, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UIManagerTest, RequestingTheCurrentStateShowsAgain) {
    Scene scene;
    SceneObject& root = scene.CreateObject("ui");
    root.SetActive(false);
    Recording* a = scene.CreateObject("a", &root).AddBehaviour<Recording>();
    UIManager* m = root.AddBehaviour<UIManager>();
    m->_stateViews = {{"Start", UIState::Start, {a}}};
    root.SetActive(true);
    gCalls.clear();
    m->ChangeState(UIState::Start);
    m->ChangeState(UIState::Start);
    // A second request for the same state is not skipped. No hide appears, since the only view
    // lists the only element.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"+a", "+a"}));
    EXPECT_EQ(m->GetCurrentState(), UIState::Start);
    EXPECT_EQ(m->Elements().size(), 1u);
}

} // namespace
} // namespace kb
