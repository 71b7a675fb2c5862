/*
 * Plays pointer input into a headless game and checks how a press turns into an on-screen joystick
 * and into a swipe direction. The fixture tests describe the input as a script of numbered frames,
 * run some frames, then read the joystick's state, the scene or the trace. Build must come first
 * in each of them, since the context, the template and the managers exist only after it. The last
 * test has its own set-up, with a real canvas and event system, because there the outcome depends
 * on what lies under the press.
 */
#include "app/game_types.h"
#include "engine/core/template.h"
#include "game_test_context.h"
#include "input/input_manager.h"
#include "input/input_manager_joystick.h"
#include "input/joystick.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

class JoystickTest : public ::testing::Test {
protected:
    void Build(int screenWidth, const char* script) {
        AppOptions o = test::HeadlessOptions();
        o.screenWidth = screenWidth;
        o.screenHeight = screenWidth * 2;
        // Replaces the context of an earlier Build, so tests can call this once per case and
        // frames count from 0 again. Pointers taken from the earlier scene are dead after this
        // line.
        ctx.emplace(o);
        ctx->GetApp().SetInputScript(*InputScript::Parse(script, "test", nullptr));
        knob = std::make_unique<Template>("Joystick");
        knob->CreateObject("Ring");
        knob->Root().AddBehaviour<Joystick>();
        Scene& s = ctx->GetScene();
        canvas = &s.CreateObject("Canvas");
        // Gives the canvas a child before any joystick exists. Without it the copy would be child
        // 0 wherever it was inserted, and the check that it is drawn beneath would prove nothing.
        s.CreateObject("Hud", canvas);
        SceneObject& input = s.CreateObject("Input");
        // The object stays inactive while its behaviours are added and wired, so they first go
        // live with the template and canvas already set.
        input.SetActive(false);
        manager = input.AddBehaviour<InputManagerJoystick>();
        manager->joystickPref = knob.get();
        manager->canvas = canvas;
        swipe = input.AddBehaviour<InputManager>();
        input.SetActive(true);
    }
    Joystick* Live() { return manager->GetJoystick(); }

    std::optional<test::GameTestContext> ctx;
    std::unique_ptr<Template> knob;
    SceneObject* canvas = nullptr;
    InputManagerJoystick* manager = nullptr;
    InputManager* swipe = nullptr;
};

TEST_F(JoystickTest, RadiusScalesWithScreenWidth) {
    // The radius is proportional to the width: 60 at 948 pixels, so 60 * 1896 / 948 = 120 at
    // double the width.
    for (auto [width, radius] : {std::pair{948, 60.f}, std::pair{1896, 120.f}}) {
        Build(width, "1 down 400 400\n");
        ctx->Frames(3);
        ASSERT_NE(Live(), nullptr);
        EXPECT_FLOAT_EQ(Live()->Radius(), radius) << width;
    }
}

TEST_F(JoystickTest, OffsetsFollowTheDragInsideTheRing) {
    struct Case {
        const char* script;
        float x, y, dist;
        Vec3 dir;
        Vec2 knob;
    };
    // At width 948 the ring's radius is 60. A drag of 200 to the right is cut to 60, so x is 1 and
    // the knob stops at 460; a drag of 30 in y stays whole and gives 30 / 60 = 0.5. The direction
    // is in pixels, not of unit length, and carries the screen's y on its z axis.
    const Case cases[] = {
        {"0 down 400 400\n2 move 600 400\n", 1.f, 0.f, 1.f, {60, 0, 0}, {460, 400}},
        {"0 down 400 400\n2 move 400 430\n", 0.f, 0.5f, 0.5f, {0, 0, 30}, {400, 430}},
        {"0 down 400 400\n2 move 460 400\n", 1.f, 0.f, 1.f, {60, 0, 0}, {460, 400}}, // on the rim: not clamped
    };
    for (const Case& c : cases) {
        Build(948, c.script);
        ctx->Frames(3);
        Joystick* j = Live();
        ASSERT_NE(j, nullptr);
        EXPECT_NEAR(j->x, c.x, 1e-5f) << c.script;
        EXPECT_NEAR(j->y, c.y, 1e-5f) << c.script;
        EXPECT_NEAR(j->DistNormalized(), c.dist, 1e-5f) << c.script;
        EXPECT_NEAR(glm::length(j->DirNormalized() - c.dir), 0.f, 1e-4f) << c.script;
        Vec3 p = j->GetTransform().Position();
        EXPECT_NEAR(p.x, c.knob.x, 1e-3f);
        EXPECT_NEAR(p.y, c.knob.y, 1e-3f);
    }
}

TEST_F(JoystickTest, PressFrameHasAZeroStickAndReleaseRemovesIt) {
    Build(948, "1 down 300 300\n2 move 350 300\n3 up\n");
    ctx->Frames(1); // frame 0: nothing held
    EXPECT_EQ(Live(), nullptr);
    ctx->Frames(1); // frame 1: the press
    ASSERT_NE(Live(), nullptr);
    EXPECT_EQ(Live()->x, 0.f);
    EXPECT_EQ(Live()->DistNormalized(), 0.f);
    EXPECT_EQ(&canvas->GetTransform().Child(0).Owner(), manager->lastSpawnedJoystick.Get()); // drawn beneath
    ctx->Frames(1);
    EXPECT_GT(Live()->x, 0.f);
    // The reference turns empty once the object is destroyed, which shows that the release removes
    // the copy itself and not just the manager's hold on it.
    Ref<SceneObject> copy = manager->lastSpawnedJoystick;
    ctx->Frames(1); // frame 3: the release
    EXPECT_EQ(Live(), nullptr);
    EXPECT_FALSE(copy);
    EXPECT_EQ(ctx->EventsOf("joystick"), (std::vector<std::string>{R"({"state":"created"})", R"({"state":"destroyed"})"}));
}

TEST_F(JoystickTest, AReleaseWithoutACopyTracesNothing) {
    Build(948, "0 up\n");
    ctx->Frames(2);
    EXPECT_TRUE(ctx->EventsOf("joystick").empty());
}

// A second press while the first press's copy still exists: the manager
// never saw the release in between (it was off), or the release and the new
// press fall in one frame. Either way the old copy goes and at most one
// joystick is left.
TEST_F(JoystickTest, ANewPressReplacesTheOldJoystick) {
    struct Case {
        const char* name;
        const char* script;
        bool offOverTheRelease;   ///< the input object is inactive on frame 1
        size_t joysticksLeft;     ///< the new copy stays unless its own frame released it
    };
    for (const Case& c : {Case{"release unseen", "0 down 100 100\n1 up\n2 down 200 200\n", true, 1u},
                          Case{"release and press in one frame", "0 down 100 100\n1 up\n1 down 200 200\n", false, 0u}}) {
        Build(948, c.script);
        ctx->Frames(1);
        Ref<SceneObject> first = manager->lastSpawnedJoystick;
        ASSERT_TRUE(first) << c.name;
        SceneObject& input = manager->Owner();
        // Switched off for frame 1 only, so the manager misses the release and meets the press of
        // frame 2 with the first copy still in place.
        if (c.offOverTheRelease) input.SetActive(false);
        ctx->Frames(1);
        input.SetActive(true);
        ctx->Frames(2);
        EXPECT_FALSE(first) << c.name;
        // Counts in the whole scene instead of asking the manager, because a leftover copy that it
        // no longer points to would otherwise go unnoticed.
        size_t joysticks = 0;
        for (auto& o : ctx->GetScene().Objects())
            if (o->GetBehaviour<Joystick>()) ++joysticks;
        EXPECT_EQ(joysticks, c.joysticksLeft) << c.name;
        if (c.joysticksLeft) {
            EXPECT_EQ(manager->lastSpawnedJoystick->GetTransform().Position(), Vec3(200.f, 200.f, 0.f)) << c.name;
        }
    }
}

TEST_F(JoystickTest, SwipeDirectionIsZeroAtThePressAndUnitAway) {
    // Frame 1 moves to the press point itself: an offset of zero has no direction, so the result
    // stays zero and the idle timer runs. Frame 2 is (30, 40) away, a length of 50, so x is 30 /
    // 50 = 0.6.
    Build(948, "0 down 100 100\n1 move 100 100\n2 move 130 140\n3 up\n");
    ctx->Frames(1);
    EXPECT_EQ(swipe->Dir(), Vec3(0.f));
    ctx->Frames(1);
    EXPECT_EQ(swipe->Dir(), Vec3(0.f));
    EXPECT_GT(swipe->idleTimer, 0.f);
    ctx->Frames(1);
    EXPECT_NEAR(glm::length(swipe->Dir()), 1.f, 1e-5f);
    EXPECT_NEAR(swipe->Dir().x, 0.6f, 1e-5f);
    ctx->Frames(1);
    EXPECT_EQ(swipe->Dir(), Vec3(0.f));
    EXPECT_EQ(swipe->startTouchPos, Vec3(0.f));
}

// A press that lands on a button belongs to the button, even a greyed one
// that cannot be used now: no joystick, so the character neither aims nor
// fires. Pictures take no press, so a press on one still makes a joystick,
// as anywhere else.
TEST(JoystickOverInterfaceTest, OnlyPressesOffButtonsMakeAJoystick) {
    RegisterGameTypes();
    struct Case {
        const char* where;
        Vec2 press;
        bool joystick;
    };
    // A 540x960 screen: the canvas's reference is the screen itself.
    const Case cases[] = {{"button", {270, 100}, false}, {"button's label", {300, 100}, false}, {"picture", {270, 480}, true},
                          {"greyed button", {270, 860}, false}, {"open ground", {60, 300}, true}};
    for (const Case& c : cases) {
        test::GameTestContext ctx;
        App& app = ctx.GetApp();
        app.InstallUi();
        Scene& s = ctx.GetScene();
        s.CreateObject("EventSystem").AddBehaviour<EventSystem>();
        SceneObject& ui = s.CreateObject("Canvas");
        ui.AddBehaviour<Canvas>()->referenceResolution = Vec2(540.f, 960.f);
        auto place = [&](const char* name, Vec2 centre, Vec2 size, SceneObject* parent) -> SceneObject& {
            SceneObject& o = s.CreateObject(name, parent ? parent : &ui);
            RectTransform& r = RectTransform::Of(o);
            r.SetSizeDelta(size);
            // Positions count from the canvas's centre, so a centre of (270, 100) becomes (0,
            // -380). A child sits in the middle of its parent and its centre argument is ignored.
            r.SetAnchoredPosition(parent ? Vec2(0.f) : centre - Vec2(270.f, 480.f));
            o.AddBehaviour<Image>();
            return o;
        };
        SceneObject& button = place("Button", {270, 100}, {300, 120}, nullptr);
        button.AddBehaviour<Button>();
        // Covers the whole button with a picture of its own, so a press there has to be traced
        // from the child up to the button.
        place("Label", {}, {300, 120}, &button);
        place("Picture", {270, 480}, {300, 120}, nullptr);
        place("Greyed", {270, 860}, {300, 120}, nullptr).AddBehaviour<Button>()->SetInteractable(false);
        Template knob("Joystick");
        knob.Root().AddBehaviour<Joystick>();
        SceneObject& input = s.CreateObject("Input");
        input.SetActive(false);
        auto* manager = input.AddBehaviour<InputManagerJoystick>();
        manager->joystickPref = &knob;
        manager->canvas = &ui;
        input.SetActive(true);
        // A frame without input lets the interface and the manager start before the press arrives.
        app.Step(1.f / 60.f);
        app.Step(1.f / 60.f, {{PointerEvent::Kind::Down, c.press}});
        EXPECT_EQ(manager->GetJoystick() != nullptr, c.joystick) << c.where;
        EXPECT_EQ(ctx.EventsOf("joystick").size(), c.joystick ? 1u : 0u) << c.where;
    }
}

} // namespace
} // namespace kb
