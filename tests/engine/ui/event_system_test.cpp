// Pointer events: taps by name through a headless run, the order and
// positions of press, drag and release events, which element gets them,
// triggers added at run time, and the over-the-interface query.
#include "engine/app/app.h"
#include "engine/core/log.h"
#include "engine/core/template.h"
#include "engine/input/input_script.h"
#include "engine/input/keyboard.h"
#include "engine/ui/button.h"
#include "engine/ui/drag_handler.h"
#include "engine/ui/end_drag_handler.h"
#include "engine/ui/event_system.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

#include <string>
#include <vector>

namespace kb {
namespace {

// Counts calls of its declared method, the way a screen's handler is bound in scene data.
class ClickCounter final : public Behaviour {
public:
    // This name appears in the log when a binding asks for a method the type does not have.
    static constexpr const char* kTypeName = "ClickCounter";
    int clicks = 0;
    void Count() { ++clicks; }
    // Makes Count() reachable by its name. Bindings in onClick carry the string "Count" and not a
    // pointer, so a method left out here cannot be called that way.
    static void Declare(Declaration<ClickCounter>& d) { d.Method("Count", &ClickCounter::Count); }
};

// Writes down every pointer event it gets.
class EventLog final : public Behaviour,
                       public PointerDownHandler,
                       public PointerUpHandler,
                       public ClickHandler,
                       public DragHandler,
                       public EndDragHandler {
public:
    static constexpr const char* kTypeName = "EventLog";
    struct Entry {
        UiEventKind kind;
        Vec2 position, delta;
    };
    // The five handlers share this one list, so it keeps the order of arrival across the different
    // kinds.
    std::vector<Entry> entries;
    void OnPointerDown(const UiPointerEvent& e) override { entries.push_back({e.kind, e.position, e.delta}); }
    void OnPointerUp(const UiPointerEvent& e) override { entries.push_back({e.kind, e.position, e.delta}); }
    void OnPointerClick(const UiPointerEvent& e) override { entries.push_back({e.kind, e.position, e.delta}); }
    void OnDrag(const UiPointerEvent& e) override { entries.push_back({e.kind, e.position, e.delta}); }
    void OnEndDrag(const UiPointerEvent& e) override { entries.push_back({e.kind, e.position, e.delta}); }
};

// Turns the log into one string, so a test can compare order, positions and movement at once. A
// drag to (120,110) by (17,10) reads "drag(120,110 d17,10) ", with a space after each entry, the
// last included.
std::string Describe(const std::vector<EventLog::Entry>& entries) {
    // Indexed by the value of UiEventKind, so the names must stay in the order of its enumerators.
    static const char* names[] = {"down", "up", "click", "drag", "end_drag"};
    std::string s;
    for (const auto& e : entries)
        s += fmt::format("{}({},{} d{},{}) ", names[static_cast<int>(e.kind)], e.position.x, e.position.y, e.delta.x, e.delta.y);
    return s;
}

class EventSystemTest : public UiFixture {
protected:
    // Created before a test adds anything, so this is the scene's first event system.
    EventSystemTest() { scene_.CreateObject("EventSystem").AddBehaviour<EventSystem>(); }

    /// An image with a button, centred at (x, y) pixels, 100x50 pixels.
    Button& ButtonAt(const char* name, float x, float y, SceneObject* parent = nullptr) {
        // Doubling turns pixels into canvas units. A button at (270, 480) covers 220 to 320 across
        // and 455 to 505 up, which is what the presses in the tests aim at.
        SceneObject& o = Element(name, {Vec2(0.f), Vec2(0.f), Vec2(0.5f), Vec2(x, y) * 2.f, Vec2(200.f, 100.f)}, parent);
        // The image is what the pointer hits and what shows the button's tint. The button itself
        // draws nothing.
        o.AddBehaviour<Image>();
        return *o.AddBehaviour<Button>();
    }
};

// What a run leaves behind once its App is gone. handlerCalls counts the listener added in code,
// boundCalls the method bound by name, and an exit code still at -1 means that Run() has not
// returned.
struct TapRun {
    int handlerCalls = 0;
    int exitCode = -1;
    int boundCalls = 0;
    std::string log;
};

// A headless run of the App with a script that taps the button by name.
TapRun RunTapScript(bool interactable, const char* script) {
    // Declared before the sink and the App, because their lambdas write into it.
    TapRun result;
    ScopedLogSink sink([&](LogLevel, std::string_view text) { result.log += std::string(text) + "\n"; });
    AppOptions options;
    options.headless = true;
    options.savePath = ":memory:";
    // Enough frames for a tap in frame 2 to be pressed, released and handled before the run ends
    // by itself.
    options.frames = 6;
    App app(options);
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile in
    // a function that returns one.
    EXPECT_TRUE(app.Prepare());
    app.InstallUi();
    Scene& scene = app.GetScene();
    scene.CreateObject("EventSystem").AddBehaviour<EventSystem>();
    auto* counter = scene.CreateObject("Manager").AddBehaviour<ClickCounter>();
    SceneObject& canvas = scene.CreateObject("Canvas");
    canvas.AddBehaviour<Canvas>();
    SceneObject& start = scene.CreateObject("StartButton", &canvas);
    RectTransform::Of(start).SetSizeDelta(Vec2(400.f, 160.f));
    // Moved well away from its anchor, so the tap has to work out where the named element stands.
    RectTransform::Of(start).SetAnchoredPosition(Vec2(0.f, -600.f));
    start.AddBehaviour<Image>();
    auto* button = start.AddBehaviour<Button>();
    button->SetInteractable(interactable);
    button->AddListener([&] { ++result.handlerCalls; });
    button->onClick.push_back({counter, "Count", ""});

    std::string error;
    std::optional<InputScript> parsed = InputScript::Parse(script, "taps.txt", &error);
    EXPECT_TRUE(parsed) << error;
    app.SetInputScript(std::move(*parsed));
    result.exitCode = app.Run();
    // Read while the App is alive, as the counter belongs to its scene and goes with it on return.
    result.boundCalls = counter->clicks;
    return result;
}

TEST(UiTapTest, TappingAButtonByNameFiresItsHandlersOnce) {
    TapRun run = RunTapScript(true, "2 tap StartButton\n");
    EXPECT_EQ(run.handlerCalls, 1);
    EXPECT_EQ(run.boundCalls, 1) << "the call bound to the manager's declared method";
    EXPECT_EQ(run.log.find("no UI element"), std::string::npos) << run.log;
    EXPECT_EQ(run.exitCode, 0);
}

TEST(UiTapTest, ANonInteractableButtonIgnoresTheTap) {
    TapRun run = RunTapScript(false, "2 tap StartButton\n");
    EXPECT_EQ(run.handlerCalls, 0);
    EXPECT_EQ(run.boundCalls, 0);
}

TEST(UiTapTest, TappingAnUnknownNameIsReportedAndPressesNothing) {
    TapRun run = RunTapScript(true, "2 tap RetryButton\n");
    EXPECT_EQ(run.handlerCalls, 0);
    EXPECT_NE(run.log.find("no UI element named \"RetryButton\""), std::string::npos) << run.log;
    EXPECT_EQ(run.exitCode, 1) << "a script that cannot be played is an error";
}

TEST_F(EventSystemTest, PressDragAndReleaseArriveInOrderWithPositions) {
    // Stretched over the whole canvas, so each position below lies on the pad.
    SceneObject& pad = Element("Pad", {Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f)});
    pad.AddBehaviour<Image>();
    auto* log = pad.AddBehaviour<EventLog>();
    Frame();
    Frame({Down(100, 100)});
    Frame({Move(103, 100)});   // 3 px: not yet a drag
    Frame({Move(120, 110)});
    Frame();                   // no movement, no drag event
    Frame({Move(140, 110)});
    Frame({Up(140, 110)});
    // The first drag counts from the last pointer position, (103,100), not from the press, so its
    // delta is (17,10) and the 3 held back pixels are not made up for. A drag does not cancel the
    // click: the release is still over the pad, so a click follows, and end_drag comes last.
    EXPECT_EQ(Describe(log->entries), "down(100,100 d0,0) drag(120,110 d17,10) drag(140,110 d20,0) "
                                      "up(140,110 d0,0) click(140,110 d0,0) end_drag(140,110 d0,0) ");
}

TEST_F(EventSystemTest, APressAndReleaseInOneFrameClickOnce) {
    Button& button = ButtonAt("B", 270, 480);
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    Frame();
    // Both events are in one batch, so the press must be handled before the release is looked at.
    // The empty frame after it shows that the click is not repeated.
    Frame({Down(270, 480), Up(270, 480)});
    Frame();
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, OnlyAClickPlaysTheButtonsSound) {
    Trace trace;
    trace.OpenMemory();
    SoundPlayer sound(trace);
    // Works on a copy, so the other services stay as the fixture set them and only the sound
    // player is replaced.
    Services services = scene_.GetServices();
    services.sound = &sound;
    scene_.SetServices(&services);
    Button& button = ButtonAt("B", 270, 480);
    button.clickSound = "ui_press";
    // Clicking this one checks that a button without a sound does not play the other's.
    ButtonAt("Quiet", 100, 100); // no sound of its own
    Frame();
    Frame({Down(270, 480)});
    Frame({Up(10, 10)}); // released off the button: no click
    Frame({Down(100, 100), Up(100, 100)});
    Frame({Down(270, 480), Up(270, 480)});
    int sounds = 0;
    // Each comparison adds 1 for a matching event and 0 otherwise. Of the three presses only the
    // last is a click on the button with the sound.
    for (const auto& e : trace.Events()) sounds += e["type"] == "sound" && e["name"] == "ui_press";
    EXPECT_EQ(sounds, 1);
}

// A controller's south button: the main button of the menu drawn on top.
TEST_F(EventSystemTest, SubmitClicksTheFocusableButtonOfTheTopCanvas) {
    Keyboard keys;
    Services services = scene_.GetServices();
    services.keyboard = &keys;
    scene_.SetServices(&services);
    Button& other = ButtonAt("Other", 100, 100); // not a main button
    Button& below = ButtonAt("Start", 270, 480);
    below.focusable = true;
    SceneObject& menuCanvas = scene_.CreateObject("Menu");
    // Sorted above the fixture's canvas, so its button has priority over "Start" as soon as it is
    // active.
    menuCanvas.AddBehaviour<Canvas>()->sortOrder = 5;
    Button& hidden = ButtonAt("Hidden", 270, 300, &menuCanvas);
    hidden.focusable = true;
    // Inactive at first, so the first submit falls through to "Start" on the canvas below.
    hidden.Owner().SetActive(false);
    std::vector<std::string> clicks;
    // b is captured by value because the loop variable is gone by the time a listener runs. clicks
    // is captured by reference so that all three write to one list.
    for (Button* b : {&other, &below, &hidden}) b->AddListener([&clicks, b] { clicks.push_back(b->Owner().Name()); });
    Frame();
    keys.Press(Key::Submit);
    Frame();
    hidden.Owner().SetActive(true); // the menu opens over the screen
    // Ends the previous press, so that the next one counts as new. The same call before the last
    // frame leaves no press to react to.
    keys.BeginFrame();
    keys.Press(Key::Submit);
    Frame();
    keys.BeginFrame();
    Frame(); // no press, no click
    EXPECT_EQ(clicks, (std::vector<std::string>{"Start", "Hidden"}));
}

TEST_F(EventSystemTest, TheTopmostElementTakesThePressAndRaycastTargetsCanBeSwitchedOff) {
    // Below spans x 220 to 320 and Above 240 to 340, so the presses at 280 hit both and only the
    // drawing order decides.
    Button& below = ButtonAt("Below", 270, 480);
    Button& above = ButtonAt("Above", 290, 480);   // a later sibling: drawn over Below
    int belowClicks = 0, aboveClicks = 0;
    below.AddListener([&] { ++belowClicks; });
    above.AddListener([&] { ++aboveClicks; });
    Frame();
    Frame({Down(280, 480)});
    Frame({Up(280, 480)});
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 0);

    // The switch belongs to the image and not to the button: Above stays interactable but can no
    // longer be hit.
    above.Owner().GetBehaviour<Image>()->raycastTarget = false;
    Frame({Down(280, 480)});
    Frame({Up(280, 480)});
    EXPECT_EQ(aboveClicks, 1);
    EXPECT_EQ(belowClicks, 1) << "the pointer passes through a graphic that is no raycast target";

    // Above drops to index 0. Its raycast target is switched back on, so only the new order can
    // explain that Below gets the click.
    below.Owner().GetTransform().SetSiblingIndex(1);   // now drawn last, so on top
    above.Owner().GetBehaviour<Image>()->raycastTarget = true;
    Frame({Down(280, 480)});
    Frame({Up(280, 480)});
    EXPECT_EQ(belowClicks, 2);
}

TEST_F(EventSystemTest, AChildWithoutHandlersPassesThePressToItsParent) {
    Button& button = ButtonAt("B", 270, 480);
    // Covers the whole button, so the pointer cannot reach the button's own image.
    SceneObject& label = Element("Label", {Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f)}, &button.Owner());
    label.AddBehaviour<Text>()->text = "Go";
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    Frame();
    // Makes sure the label really is in the way; otherwise the click below would prove nothing
    // about passing events on to the parent.
    ASSERT_EQ(ui_->Raycast(Vec2(270, 480)), &label) << "the label is the topmost graphic";
    Frame({Down(270, 480)});
    Frame({Up(270, 480)});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ReleasingOutsideGivesPointerUpButNoClick) {
    Button& button = ButtonAt("B", 270, 480);
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    Frame();
    Frame({Down(270, 480)});
    EXPECT_TRUE(button.Pressed());
    // The button ends at y = 505, so 700 is well outside. The release still goes to the button
    // that took the press, which clears Pressed(), but a click needs the pointer to be over it.
    Frame({Move(270, 700)});
    Frame({Up(270, 700)});
    EXPECT_FALSE(button.Pressed()) << "the press ended although the pointer left the button";
    EXPECT_EQ(clicks, 0);
}

TEST_F(EventSystemTest, AButtonShowsItsStateOnItsGraphic) {
    Button& button = ButtonAt("B", 270, 480);
    Image& image = *button.Owner().GetBehaviour<Image>();
    Frame();
    EXPECT_EQ(image.Tint(), button.normalColor);
    Frame({Down(270, 480)});
    EXPECT_EQ(image.Tint(), button.pressedColor);
    Frame({Up(270, 480)});
    EXPECT_EQ(image.Tint(), button.normalColor);
    button.SetInteractable(false);
    // No Frame() in between: SetInteractable() updates the tint at once.
    EXPECT_EQ(image.Tint(), button.disabledColor);
    EXPECT_LT(image.DrawColor().x, 1.f) << "greyed";
    Frame({Down(270, 480)});
    EXPECT_EQ(image.Tint(), button.disabledColor) << "a button that is not interactable takes no press";
    EXPECT_EQ(ui_->PointerHit(), &button.Owner()) << "but it still stops the pointer";
}

TEST_F(EventSystemTest, TriggersAddedAtRunTimeRunTheirListenersInOrder) {
    SceneObject& row = Element("Row", {Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f)});
    row.AddBehaviour<Image>();
    auto* rowLog = row.AddBehaviour<EventLog>();
    // 100x100 pixels around (270, 480), so the release at x = 300 is still over the item.
    SceneObject& item = Element("Item", {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(200.f)}, &row);
    item.AddBehaviour<Image>();
    auto* trigger = item.AddBehaviour<EventTrigger>();
    std::string heard;
    trigger->AddListener(UiEventKind::PointerUp, [&](const UiPointerEvent& e) { heard += fmt::format("up1@{} ", e.position.x); });
    trigger->AddListener(UiEventKind::PointerDown, [&](const UiPointerEvent& e) { heard += fmt::format("down@{} ", e.position.x); });
    trigger->AddListener(UiEventKind::PointerUp, [&](const UiPointerEvent&) { heard += "up2 "; });
    Frame();
    Frame({Down(270, 480)});
    Frame({Move(300, 480)});
    Frame({Up(300, 480)});
    // Listeners of one kind run in the order they were added, although one for another kind was
    // added between them.
    EXPECT_EQ(heard, "down@270 up1@300 up2 ");
    // Each kind looks for its own handler on the way up from the item. The row gets no down or up
    // because the trigger has taken those, and the drag's delta is 300 - 270 = 30.
    EXPECT_EQ(Describe(rowLog->entries), "drag(300,480 d30,0) click(300,480 d0,0) end_drag(300,480 d0,0) ")
        << "the trigger takes presses only; drags and clicks go on to the row";
}

TEST_F(EventSystemTest, ThePointerIsOverTheInterfaceOnlyOverRaycastTargets) {
    Button& button = ButtonAt("B", 100, 100);
    // 800 canvas units put its centre at (400, 400) in pixels, exactly where the pointer goes
    // next.
    SceneObject& decoration = Element("Glow", {Vec2(0.f), Vec2(0.f), Vec2(0.5f), Vec2(800.f, 800.f), Vec2(200.f)});
    decoration.AddBehaviour<Image>()->raycastTarget = false;
    Frame({Move(100, 100)});
    EXPECT_TRUE(ui_->IsPointerOverUi());
    EXPECT_EQ(ui_->PointerHit(), &button.Owner());
    Frame({Move(400, 400)});
    EXPECT_FALSE(ui_->IsPointerOverUi());
    Frame({Move(100, 100)});
    button.Owner().SetActive(false);
    // The pointer does not move here, so the hit must be worked out again each frame and not only
    // on pointer events.
    Frame();
    EXPECT_FALSE(ui_->IsPointerOverUi()) << "inactive elements are not there";
}

TEST_F(EventSystemTest, OnlyTheFirstEventSystemDispatches) {
    // If both systems handled the same pointer events, the one tap would count as two clicks.
    scene_.CreateObject("SecondEventSystem").AddBehaviour<EventSystem>();
    Button& button = ButtonAt("B", 270, 480);
    int clicks = 0;
    button.AddListener([&] { ++clicks; });
    Frame();
    Frame({Down(270, 480)});
    Frame({Up(270, 480)});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ABindingToAMissingMethodOrTargetIsReportedAndSkipped) {
    Button& button = ButtonAt("B", 270, 480);
    auto* counter = scene_.CreateObject("Manager").AddBehaviour<ClickCounter>();
    // Misspelt on purpose, to give a name the counter does not declare. The good binding comes
    // last, so it runs only if the two broken ones before it are skipped rather than ending the
    // loop.
    button.onClick.push_back({counter, "Cuont", ""});
    button.onClick.push_back({nullptr, "Count", ""});
    button.onClick.push_back({counter, "Count", ""});
    std::string logged;
    ScopedLogSink sink([&](LogLevel, std::string_view text) { logged += std::string(text) + "\n"; });
    Frame();
    Frame({Down(270, 480)});
    Frame({Up(270, 480)});
    EXPECT_EQ(counter->clicks, 1) << "the good binding still runs";
    EXPECT_NE(logged.find("ClickCounter has no method \"Cuont\""), std::string::npos) << logged;
    // The null target gets a message of its own, as there is no type to name in it.
    EXPECT_NE(logged.find("has no target"), std::string::npos) << logged;
}

TEST_F(EventSystemTest, CopiesOfAButtonCallTheirOwnCopiesOfTheTarget) {
    Template screen("Screen");
    auto* counter = screen.Root().AddBehaviour<ClickCounter>();
    RectTransform::Of(screen.Root()).SetAnchors(Vec2(0.f), Vec2(1.f));
    RectTransform::Of(screen.Root()).SetSizeDelta(Vec2(0.f));
    SceneObject& b = screen.CreateObject("Ok");
    RectTransform::Of(b).SetSizeDelta(Vec2(200.f));
    b.AddBehaviour<Image>();
    // The binding points at the counter inside the template. Instantiating has to redirect it to
    // the copy's counter, or clicks on the copy would be counted in the template.
    b.AddBehaviour<Button>()->onClick.push_back({counter, "Count", ""});

    // Placed under the fixture's canvas with its root stretched over it, so the button ends up
    // where the press at (270, 480) lands.
    SceneObject& copy = scene_.Instantiate(screen, canvasObject_);
    Frame();
    Frame({Down(270, 480)});
    Frame({Up(270, 480)});
    EXPECT_EQ(copy.GetBehaviour<ClickCounter>()->clicks, 1);
    EXPECT_EQ(counter->clicks, 0) << "the template's own counter is not called";
}

} // namespace
} // namespace kb
