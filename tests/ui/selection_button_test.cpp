// The selection row: a press and release selects a button and deselects the
// others, a drag further than the threshold scrolls the row instead, and
// the row's borders keep its edges outside the window's.
#include "engine/anim/scale_tween.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "meta_fixture.h"
#include "ui/selection_button.h"
#include "ui/selection_group_scroll_rect.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// A row button as the scene sets one up: its row is a scene field.
class RowButton final : public SelectionButton {
public:
    static constexpr const char* kTypeName = "TestRowButton";
    static void Declare(Declaration<RowButton>& d) { d.Inherit<SelectionButton>(); }
    // The row pointer is inherited from SelectionButton, so this class can reach it. Build sets it
    // before the first frame and before Initialize.
    void SetRow(SelectionGroupScrollRect* row) { _groupScrollRect = row; }
};

// A 540x960 screen with a canvas of the same reference: a window 540 wide
// at the bottom, a row of `count` buttons 100 apart, 100 wide each, its
// left edge on the window's left edge.
class SelectionRowTest : public ::testing::Test {
protected:
    // Call once per test, since `buttons` only grows. A rowWidth of 0 makes the row exactly as
    // wide as its buttons; a larger one leaves bare row to their right.
    void Build(int count, float threshold = 20.f, float rowWidth = 0.f) {
        f.ctx.GetApp().InstallUi();
        Scene& s = f.GetScene();
        s.CreateObject("EventSystem").AddBehaviour<EventSystem>();
        SceneObject& ui = s.CreateObject("Canvas");
        ui.AddBehaviour<Canvas>()->referenceResolution = Vec2(540.f, 960.f);
        SceneObject& window = s.CreateObject("Window", &ui);
        RectTransform& w = RectTransform::Of(window);
        // The anchors span the canvas's bottom edge, so a width delta of 0 gives the full 540,
        // while the height is the delta itself, 100.
        w.SetAnchors(Vec2(0.f, 0.f), Vec2(1.f, 0.f));
        w.SetSizeDelta(Vec2(0.f, 100.f));
        w.SetAnchoredPosition(Vec2(0.f, 100.f));
        group = window.AddBehaviour<SelectionGroupScrollRect>();
        SceneObject& row = s.CreateObject("Row", &window);
        content = &RectTransform::Of(row);
        const float width = rowWidth > 0.f ? rowWidth : 100.f * float(count);
        content->SetAnchors(Vec2(0.f, 0.5f), Vec2(0.f, 0.5f));
        content->SetSizeDelta(Vec2(width, 100.f));
        // Measured from the window's left edge to the row's centre. For 8 buttons that is 400,
        // which is 400 - 270 = 130 from the window's centre, the value RowX reads.
        content->SetAnchoredPosition(Vec2(width * 0.5f, 0.f));
        // Fully transparent, so the row shows nothing yet has a graphic under the pointer where no
        // button lies.
        row.AddBehaviour<Image>()->color = Color(1.f, 1.f, 1.f, 0.f);
        group->content = content;
        group->viewport = &w;
        group->scrollThreshold = threshold;
        for (int i = 0; i < count; ++i) {
            SceneObject& b = s.CreateObject("Skin" + std::to_string(i), &row);
            RectTransform& r = RectTransform::Of(b);
            r.SetAnchors(Vec2(0.f, 0.5f), Vec2(0.f, 0.5f));
            r.SetSizeDelta(Vec2(100.f, 100.f));
            r.SetAnchoredPosition(Vec2(50.f + 100.f * float(i), 0.f));
            b.AddBehaviour<Image>();
            b.AddBehaviour<Button>();
            RowButton* button = b.AddBehaviour<RowButton>();
            button->SetRow(group);
            button->isSelectable = true;
            button->buttonIndex = i;
            buttons.push_back(button);
        }
        f.ctx.Frames(1);
        // A separate loop, because each button is handed the whole row and the list is complete
        // only now.
        for (SelectionButton* b : buttons) b->Initialize(buttons);
        group->Initialize();
    }
    /// Centre of button i on the screen (pixels).
    Vec2 Centre(int i) { return RectTransform::Of(buttons[size_t(i)]->Owner()).WorldCentre(); }
    void Step(std::vector<PointerEvent> events = {}) { f.ctx.GetApp().Step(1.f / 60.f, events); }
    // Plays a whole gesture, one event per frame. A drag arrives as two moves, half and then all
    // of it, so 21 is seen as 10.5 and then 21. Without a drag no move is sent.
    void Tap(Vec2 at, Vec2 drag = Vec2(0.f)) {
        Step({{PointerEvent::Kind::Down, at}});
        if (drag != Vec2(0.f)) {
            Step({{PointerEvent::Kind::Move, at + drag * 0.5f}});
            Step({{PointerEvent::Kind::Move, at + drag}});
        }
        Step({{PointerEvent::Kind::Up, at + drag}});
        // Gives the scale tween time to end, so that Scale reads a resting value.
        f.ctx.Seconds(0.3f);
    }
    // One digit per button in row order: "00100000" means only button 2 is selected.
    std::string Selected() const {
        std::string out;
        for (const SelectionButton* b : buttons) out += b->isSelected ? '1' : '0';
        return out;
    }
    float Scale(int i) { return buttons[size_t(i)]->GetTransform().LocalScale().x; }
    float RowX() const { return content->GetTransform().LocalPosition().x; }

    test::MetaFixture f;
    // These point into the scene that `f` holds and stay null or empty until Build has run.
    SelectionGroupScrollRect* group = nullptr;
    RectTransform* content = nullptr;
    std::vector<SelectionButton*> buttons;
};

TEST_F(SelectionRowTest, APressAndReleaseSelectsOneAndDeselectsTheOthers) {
    Build(8);
    // Drops what the setup traced, so the haptic events compared below come from the two taps
    // alone.
    f.ctx.ClearTrace();
    Tap(Centre(2));
    EXPECT_EQ(Selected(), "00100000");
    EXPECT_NEAR(Scale(2), 1.15f, 1e-4f);
    Tap(Centre(4));
    EXPECT_EQ(Selected(), "00001000");
    EXPECT_NEAR(Scale(2), 1.f, 1e-4f);
    EXPECT_NEAR(Scale(4), 1.15f, 1e-4f);
    // Every press of a selectable button ticks.
    EXPECT_EQ(f.ctx.EventsOf("haptic"), (std::vector<std::string>{R"({"kind":"light"})", R"({"kind":"light"})"}));
}

TEST_F(SelectionRowTest, HapticsSwitchedOffSilenceTheTicks) {
    // Stored before Build, so the setting is in place when the row's behaviours are created.
    f.Set({{"HapticEnabled", 0}});
    Build(4);
    f.ctx.ClearTrace();
    Tap(Centre(1));
    EXPECT_EQ(Selected(), "0100");
    EXPECT_TRUE(f.ctx.EventsOf("haptic").empty());
}

TEST_F(SelectionRowTest, ASidewaysDragScrollsTheRowAndSelectsNothing) {
    Build(8);
    const float x = RowX();
    Tap(Centre(3), Vec2(-120.f, 0.f));
    EXPECT_EQ(Selected(), "00000000");
    // The row starts at 130, so any place below 80 passes. The bound leaves open how much of the
    // 120 travelled is spent on reaching the threshold.
    EXPECT_LT(RowX(), x - 50.f) << "the row followed the pointer left";
    EXPECT_FALSE(group->isScrolling);
}

TEST_F(SelectionRowTest, ATravelOfExactlyTheThresholdIsStillAPress) {
    Build(8, 20.f);
    const float x = RowX();
    // The moves travel 10 and then 20, and neither is more than the threshold of 20.
    Tap(Centre(1), Vec2(20.f, 0.f));
    EXPECT_EQ(Selected(), "01000000");
    EXPECT_EQ(RowX(), x);
    Tap(Centre(1), Vec2(21.f, 0.f));
    EXPECT_EQ(Selected(), "01000000") << "a scroll keeps the selection";
}

TEST_F(SelectionRowTest, TheRowStopsWhereItsEdgesMeetTheWindowsEdges) {
    Build(8); // 800 wide in a 540 window
    // The window reaches 270 to each side of its centre and the row 400 to each side of its own,
    // so the borders are 270 - 400 = -130 and -270 + 400 = 130.
    EXPECT_NEAR(group->MinScrollCoordX(), -130.f, 1e-3f) << "right edges meet";
    EXPECT_NEAR(group->MaxScrollCoordX(), 130.f, 1e-3f) << "left edges meet";
    EXPECT_NEAR(RowX(), 130.f, 1e-3f);
    // Both drags are longer than the 260 between the borders, so the row has to be stopped at each
    // end.
    Tap(Centre(7), Vec2(-600.f, 0.f));
    EXPECT_NEAR(RowX(), -130.f, 1e-3f);
    Tap(Centre(0), Vec2(900.f, 0.f));
    EXPECT_NEAR(RowX(), 130.f, 1e-3f);
}

TEST_F(SelectionRowTest, ARowNarrowerThanItsWindowRestsOnItsLowerBorder) {
    Build(3); // 300 wide in a 540 window: the borders cross
    // Here the lower border is 270 - 150 = 120 and the upper one -270 + 150 = -120.
    EXPECT_GT(group->MinScrollCoordX(), group->MaxScrollCoordX());
    // The row starts at -120 and is dragged left, yet ends at 120: with crossed borders the lower
    // one wins.
    Tap(Centre(1), Vec2(-100.f, 0.f));
    EXPECT_NEAR(RowX(), group->MinScrollCoordX(), 1e-3f);
}

TEST_F(SelectionRowTest, APressOnTheRowBesideTheButtonsScrollsAtOnce) {
    Build(4, 20.f, 800.f); // four buttons on a row 800 wide: empty row on the right
    const float x = RowX();
    // Button 3 is centred at 350 and ends at 400, so this point at 550 is on the bare row, which
    // runs to 800.
    const Vec2 empty = Centre(3) + Vec2(200.f, 0.f);
    Step({{PointerEvent::Kind::Down, empty}});
    EXPECT_TRUE(group->isScrolling);
    // A travel of 10 is half the threshold, yet the row moves by all of it, from 130 to 120.
    Step({{PointerEvent::Kind::Move, empty + Vec2(-10.f, 0.f)}});
    EXPECT_NEAR(RowX(), x - 10.f, 1e-3f) << "no threshold off the buttons";
    Step({{PointerEvent::Kind::Up, empty + Vec2(-10.f, 0.f)}});
    EXPECT_FALSE(group->isScrolling);
}

TEST_F(SelectionRowTest, SelectAndDeselectRespectTheirGuards) {
    Build(3);
    buttons[0]->Select();
    buttons[1]->isSelectable = false;
    buttons[1]->Select();
    EXPECT_EQ(Selected(), "100") << "an unselectable button neither selects nor deselects";
    // Button 2 was not selected, so deselecting it must leave button 0 as it is.
    buttons[2]->Deselect();
    EXPECT_EQ(Selected(), "100");
    buttons[0]->Deselect();
    EXPECT_EQ(Selected(), "000");
}

TEST_F(SelectionRowTest, ASecondInitializeOfTheRowChangesNothing) {
    Build(8);
    const float lo = group->MinScrollCoordX(), hi = group->MaxScrollCoordX();
    // Measured afresh, a row 2000 wide would have borders at -730 and 730. The first Initialize
    // fixes them, so a later change of width does not move them.
    content->SetSizeDelta(Vec2(2000.f, 100.f));
    group->Initialize();
    EXPECT_EQ(group->MinScrollCoordX(), lo);
    EXPECT_EQ(group->MaxScrollCoordX(), hi);
}

} // namespace
} // namespace kb
