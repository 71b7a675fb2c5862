// The interface's state views come from scene files: a list of value
// structs holding references to elements of the same file.
#include "app/game_types.h"
#include "engine/content/content_test_env.h"
#include "engine/content/content_writer.h"
#include "engine/core/scene.h"
#include "engine/ui/button.h"
#include "ui/ui_element.h"
#include "ui/ui_manager.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// References use the ids ("#start", "#win"), while the tests look objects up by their names,
// StartScreen and WinScreen. The order inside Finish matters: element 0 is the win screen and
// element 1 the start screen, and two tests index them that way. The views with empty lists still
// count towards the four expected entries.
constexpr const char* kInterface = R"(objects:
  - name: Interface
    components:
      - UIManager:
          _stateViews:
            - {title: Start, uIState: Start, activeElements: ["#start"]}
            - {title: Finish, uIState: Finish, activeElements: ["#win", "#start"]}
            - {title: ActionPhase, uIState: ActionPhase, activeElements: []}
            - {title: Lose, uIState: Lose, activeElements: []}
    children:
      - {id: start, name: StartScreen, components: [UIElement: {}]}
      - {id: win, name: WinScreen, components: [UIElement: {}]}
)";

class UIManagerFileTest : public ::testing::Test {
protected:
    // Runs before each test body, so the scene text can already name UIManager and UIElement; a
    // test that needs further types registers them itself before loading.
    UIManagerFileTest() {
        RegisterGameTypes();
        env.Build();
    }
    ContentTestEnv env;
};

TEST_F(UIManagerFileTest, ViewsReferenceTheLiveElementsOfTheScene) {
    auto stored = env.LoadScene(kInterface);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(env.faults.All().empty());
    Scene scene;
    auto roots = stored->Instantiate(scene);
    UIManager* m = roots[0]->GetBehaviour<UIManager>();
    ASSERT_NE(m, nullptr);
    ASSERT_EQ(m->_stateViews.size(), 4u);
    SceneObject* start = &roots[0]->GetTransform().Find("StartScreen")->Owner();
    SceneObject* win = &roots[0]->GetTransform().Find("WinScreen")->Owner();
    // Compares addresses, not names: view 1 is Finish and its first reference is "#win", so it
    // must point at the very element instantiated into this scene and not at a stored one or a
    // copy.
    EXPECT_EQ(&m->_stateViews[1].activeElements[0]->Owner(), win);
    EXPECT_EQ(m->Elements().size(), 2u); // collected on creation, with the fields already set
    // Start lists only the start screen. The win screen is listed under Finish, another state, so
    // this request has to hide it.
    m->ChangeState(UIState::Start);
    EXPECT_TRUE(start->ActiveSelf());
    EXPECT_FALSE(win->ActiveSelf());
}

TEST_F(UIManagerFileTest, ViewsRoundTrip) {
    auto stored = env.LoadScene(kInterface);
    ASSERT_TRUE(stored);
    // Text to objects, back to text, and to objects again: the second load works only from what
    // the writer produced, so a reference lost in writing shows up in the checks below.
    ContentWriter writer(&env.settings);
    std::vector<const SceneObject*> roots;
    for (const SceneObject* r : stored->Roots()) roots.push_back(r);
    std::string text = writer.SceneText(roots);
    auto again = env.LoadScene(text, "test");
    ASSERT_TRUE(again) << text;
    Scene scene;
    auto live = again->Instantiate(scene);
    UIManager* m = live[0]->GetBehaviour<UIManager>();
    ASSERT_EQ(m->_stateViews.size(), 4u);
    EXPECT_EQ(m->_stateViews[1].uIState, UIState::Finish);
    // Finish lists "#win" before "#start", so index 1 being StartScreen shows that both the
    // reference and the order in the list survived.
    EXPECT_EQ(m->_stateViews[1].activeElements[1]->Owner().Name(), "StartScreen");
}

TEST_F(UIManagerFileTest, UnknownMemberIsAFaultWithItsPlace) {
    auto stored = env.LoadScene(R"(objects:
  - components:
      - UIManager:
          _stateViews:
            - {uIState: Start, activeElement: []}
)");
    EXPECT_FALSE(stored);
    ASSERT_EQ(env.FaultsOf("scenes/test.yaml").size(), 1u);
    EXPECT_EQ(env.FaultsOf("scenes/test.yaml")[0], "5:32: unknown member \"activeElement\" (did you mean \"activeElements\"?)");
}

// A binding target that keeps each argument in call order. Declaring the method under the string
// "Take" is what lets a scene file name it; the kTypeName is the part after the colon in
// "#taker:FlagTaker".
class FlagTaker final : public Behaviour {
public:
    static constexpr const char* kTypeName = "FlagTaker";
    std::vector<bool> got;
    static void Declare(Declaration<FlagTaker>& d) { d.Method("Take", &FlagTaker::Take); }
    void Take(bool v) { got.push_back(v); }
};

TEST_F(UIManagerFileTest, ButtonCallsABehaviourNamedByTypeWithItsArgument) {
    RegisterTypes<FlagTaker, Button>();
    auto stored = env.LoadScene(R"(objects:
  - id: taker
    components: [UIElement: {}, FlagTaker: {}]
  - components:
      - Button:
          onClick:
            - {target: "#taker:FlagTaker", method: Take, argument: "true"}
            - {target: "#taker:FlagTaker", method: Take}
)");
    ASSERT_TRUE(stored);
    Scene scene;
    auto roots = stored->Instantiate(scene);
    Button* button = roots[1]->GetBehaviour<Button>();
    ASSERT_EQ(button->onClick.size(), 2u);
    // Invokes the bindings directly instead of simulating a click, in file order, and each one
    // must report success.
    for (const MethodBinding& b : button->onClick) EXPECT_TRUE(b.Invoke("test"));
    // The text "true" arrives as a bool, and the binding without an argument passes false.
    EXPECT_EQ(roots[0]->GetBehaviour<FlagTaker>()->got, (std::vector<bool>{true, false}));
}

// A click would find no such method: the file is refused where the binding
// names its target, as `kickback check` and the start report it.
TEST_F(UIManagerFileTest, ButtonBindingToAMethodTheTargetLacksIsAFault) {
    RegisterTypes<FlagTaker, Button>();
    auto stored = env.LoadScene(R"(objects:
  - id: taker
    components: [UIElement: {}, FlagTaker: {}]
  - components:
      - Button:
          onClick:
            - {target: "#taker:FlagTaker", method: Take}
            - {target: "#taker:FlagTaker", method: Tak}
)");
    EXPECT_FALSE(stored);
    EXPECT_EQ(env.FaultsOf("scenes/test.yaml"),
              std::vector<std::string>{"8:24: FlagTaker has no method \"Tak\" (did you mean \"Take\"?)"});
}

} // namespace
} // namespace kb
