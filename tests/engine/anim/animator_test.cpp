/*
 * Steps an Animator through a headless scene and checks the transforms, state names, events and
 * logged errors that result. The fixture gives a small object tree a controller with idle, run and
 * jump states, and small behaviours on the root act before, during or after the animation pass to
 * expose the order within a frame. A frame lasts 0.1 s unless a test says otherwise. The first
 * pass that sees a controller starts its entry state at time 0, so n frames after setup hold n - 1
 * frames of playing time, and the expected numbers count on that. The IK tests add an arm chain
 * and switch the IK pass on.
 */
#include "anim_test_scene.h"

#include "engine/anim/animator.h"
#include "engine/anim/animator_ik_hook.h"
#include "engine/anim/property_bindings.h"
#include "engine/math/math_util.h"

#include <memory>
#include <string>
#include <vector>

namespace kb {
namespace {

// Receives the clips' events.
class AnimEvents : public Behaviour {
public:
    static constexpr const char* kTypeName = "AnimTestEvents";
    int loops = 0, steps = 0, lands = 0;
    // Clip events name their method as a string, so a handler must be declared here under that
    // name to be found.
    static void Declare(Declaration<AnimEvents>& d) {
        d.Method("Loop", &AnimEvents::Loop).Method("Step", &AnimEvents::Step).Method("Land", &AnimEvents::Land);
    }
    void Loop() { ++loops; }
    void Step() { ++steps; }
    void Land() { ++lands; }
};

// Moves the root in OnFrame and reads it back after the animation pass.
class PassProbe : public Behaviour {
public:
    static constexpr const char* kTypeName = "AnimTestPassProbe";
    float seenLate = 0.f;
    // Writes 100 every frame. seenLate can hold the clip's value only if the pass runs after
    // OnFrame and before OnLateFrame.
    void OnFrame() override { GetTransform().SetLocalPosition(Vec3(100.f, 0.f, 0.f)); }
    void OnLateFrame() override { seenLate = GetTransform().LocalPosition().x; }
};

// Plays a state from OnFrame when asked and reads the animator after the pass.
class FramePlayer : public Behaviour {
public:
    static constexpr const char* kTypeName = "AnimTestFramePlayer";
    Animator* animator = nullptr;
    std::string playOnFrame;
    float lateNormalizedTime = -1.f;
    // The request is cleared once used; otherwise the state would restart each frame and its time
    // would never advance.
    void OnFrame() override {
        if (!playOnFrame.empty()) animator->Play(playOnFrame);
        playOnFrame.clear();
    }
    void OnLateFrame() override { lateNormalizedTime = animator->NormalizedTime(); }
};

// Sets the right-hand goal to a target object while active.
class HandReacher : public Behaviour, public AnimatorIKHook {
public:
    static constexpr const char* kTypeName = "AnimTestHandReacher";
    Ref<SceneObject> target;
    bool active = true;
    int calls = 0;
    // Counts the call before leaving early, so a test can tell a hook that ran without setting
    // goals from one that never ran. The weights are set on each call because they do not carry
    // over from the last pass.
    void OnAnimatorIK(Animator& animator) override {
        ++calls;
        if (!active || !target) return;
        animator.SetIKPositionWeight(IKGoal::RightHand, 1.f);
        animator.SetIKRotationWeight(IKGoal::RightHand, 1.f);
        animator.SetIKPosition(IKGoal::RightHand, target->GetTransform().Position());
        animator.SetIKRotation(IKGoal::RightHand, target->GetTransform().Rotation());
    }
};

// Carries a colour that a registered binding animates.
class Tint : public Behaviour {
public:
    static constexpr const char* kTypeName = "AnimTestTint";
    Color color{1.f, 1.f, 1.f, 1.f};
};

// Leaves the binding name and component at their defaults; curves of the Binding kind fill them in
// afterwards.
ClipCurve Curve(std::string path, ClipProperty property, AnimationCurve curve) {
    ClipCurve c;
    c.path = std::move(path);
    c.property = property;
    c.curve = std::move(curve);
    return c;
}

std::shared_ptr<const AnimationClip> Clip(std::string name, float length, bool loop, std::vector<ClipCurve> curves,
                                          std::vector<ClipEvent> events = {}) {
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->loop = loop;
    clip->curves = std::move(curves);
    clip->events = std::move(events);
    return clip;
}

// An exit time of -1 stands for none, so a transition left at the default needs a condition to be
// valid. A duration of 0 switches at once, without a blend.
AnimatorTransition Transition(std::string from, std::string to, std::vector<AnimatorCondition> conditions,
                              float exitTime = -1.f, float duration = 0.f) {
    return {std::move(from), std::move(to), std::move(conditions), exitTime, duration};
}

// Idle walks the root along x (1 unit per second, looping each second, with
// events at 0 and 0.5); Run holds it at y = 2; Jump grows Body/Arm along x
// over half a second and lands at its end.
std::shared_ptr<AnimatorController> EnemyController() {
    auto c = std::make_shared<AnimatorController>();
    c->name = "Enemy";
    c->parameters = {{"Run", AnimatorParameterKind::Bool, false}, {"Jump", AnimatorParameterKind::Trigger, false}};
    c->states = {
        {"Idle", Clip("idle", 1.f, true, {Curve("", ClipProperty::PositionX, AnimationCurve::Linear(0, 0, 1, 1))},
                      {{0.f, "Loop"}, {0.5f, "Step"}})},
        {"Run", Clip("run", 0.5f, true, {Curve("", ClipProperty::PositionY, AnimationCurve::Constant(0, 0.5f, 2))})},
        {"Jump", Clip("jump", 0.5f, false, {Curve("Body/Arm", ClipProperty::ScaleX, AnimationCurve::Linear(0, 1, 0.5f, 2))},
                      {{0.5f, "Land"}})},
    };
    // An empty source name lets Jump start from whichever state is playing. Jump has no condition
    // and leaves at exit time 1, the end of its 0.5 s clip.
    c->transitions = {
        Transition("Idle", "Run", {{AnimatorConditionKind::IfTrue, "Run"}}),
        Transition("Run", "Idle", {{AnimatorConditionKind::IfFalse, "Run"}}),
        Transition("", "Jump", {{AnimatorConditionKind::Trigger, "Jump"}}),
        Transition("Jump", "Idle", {}, 1.f),
    };
    return c;
}

class AnimatorTest : public AnimTestScene {
protected:
    // Each test gets a freshly built controller, so changing it in one test cannot reach another.
    AnimatorTest() {
        root = &GetScene().CreateObject("Enemy");
        body = &GetScene().CreateObject("Body", root);
        arm = &GetScene().CreateObject("Arm", body);
        events = root->AddBehaviour<AnimEvents>();
        animator = root->AddBehaviour<Animator>();
        animator->controller = EnemyController();
    }
    Vec3 RootPosition() const { return root->GetTransform().LocalPosition(); }

    SceneObject *root = nullptr, *body = nullptr, *arm = nullptr;
    AnimEvents* events = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, StartsInTheEntryStateAndPlaysItsClip) {
    // The entry state's name can be read before a pass has run, although its clip has not started
    // yet.
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // The entry state starts at the first pass that sees the controller.
    Frames(1);
    EXPECT_FLOAT_EQ(RootPosition().x, 0.f);
    Frames(5);
    EXPECT_NEAR(RootPosition().x, 0.5f, 1e-5f);
    EXPECT_NEAR(animator->NormalizedTime(), 0.5f, 1e-5f);
    Frames(7); // 1.2 s: looped
    // The pose uses the time within the loop, 1.2 - 1 = 0.2, while NormalizedTime goes on counting
    // whole loops.
    EXPECT_NEAR(RootPosition().x, 0.2f, 1e-5f);
    EXPECT_NEAR(animator->NormalizedTime(), 1.2f, 1e-5f);
    EXPECT_EQ(animator->PreviousStateName(), "");
}

TEST_F(AnimatorTest, TriggerSwitchesStateOnceAndExitTimeReturns) {
    Frames(1);
    animator->SetTrigger("Jump");
    // This pass takes the trigger and enters Jump at time 0, so the three frames below put it at
    // 0.3 s.
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_EQ(animator->PreviousStateName(), "Idle");
    Frames(3); // 0.3 s into the jump
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    // The scale runs from 1 to 2 over 0.5 s: 1 + 0.3 / 0.5 = 1.6.
    EXPECT_NEAR(arm->GetTransform().LocalScale().x, 1.6f, 1e-5f);
    Frames(2); // the end: the exit time sends it back to Idle
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(events->lands, 1);
    // Idle has no curve for the arm, so the scale keeps the last value Jump wrote.
    EXPECT_FLOAT_EQ(arm->GetTransform().LocalScale().x, 2.f);
    // The trigger was used up: no second jump.
    Frames(10);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_EQ(events->lands, 1);
}

TEST_F(AnimatorTest, ResetTriggerCancelsAPendingTrigger) {
    Frames(1);
    animator->SetTrigger("Jump");
    // Triggers are read in the pass, so one that is reset before the next frame leaves no trace.
    animator->ResetTrigger("Jump");
    Frames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, BoolFlagSwitchesBothWays) {
    struct Step {
        bool run;
        const char* state;
        float y;
    };
    Frames(1);
    for (const Step& s : {Step{true, "Run", 2.f}, Step{false, "Idle", 2.f}, Step{true, "Run", 2.f}}) {
        animator->SetBool("Run", s.run);
        EXPECT_EQ(animator->GetBool("Run"), s.run);
        Frames(1);
        EXPECT_EQ(animator->CurrentStateName(), s.state);
        EXPECT_FLOAT_EQ(RootPosition().y, s.y); // Idle does not animate y: it keeps Run's
    }
}

TEST_F(AnimatorTest, PlayStartsAStateFromItsBeginning) {
    Frames(3);
    animator->Play("Jump");
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.f);
    Frames(1);
    // Play came between frames, so this frame already moves the clip on: 0.1 s of 0.5 s is 0.2.
    EXPECT_NEAR(animator->NormalizedTime(), 0.2f, 1e-5f);
    animator->Play("Jump"); // already playing: starts over
    EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.f);
    // An unknown name leaves the playing state alone, and asking twice still logs one error.
    animator->Play("Fly");
    animator->Play("Fly");
    EXPECT_EQ(animator->CurrentStateName(), "Jump");
    EXPECT_EQ(ErrorsContaining("no state \"Fly\""), 1u);
    // A played state still leaves by its transitions: Run goes back to Idle while "Run" is false.
    animator->Play("Run");
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

// The counterpart of calling Play between frames. Here Play comes from OnFrame, in the same frame
// as the pass, and that pass must show the state at time 0 instead of moving it on by the frame's
// 0.1 s. Without this the first pose would never be seen.
TEST_F(AnimatorTest, StatePlayedDuringTheFrameShowsItsFirstPoseInThatFrame) {
    auto* player = root->AddBehaviour<FramePlayer>();
    player->animator = animator;
    Frames(3);
    player->playOnFrame = "Jump";
    Frames(1);
    EXPECT_FLOAT_EQ(player->lateNormalizedTime, 0.f);
    // Jump's first key has the arm at scale 1; a pass that had moved on would show 1.2.
    EXPECT_FLOAT_EQ(arm->GetTransform().LocalScale().x, 1.f);
    Frames(1);
    EXPECT_NEAR(player->lateNormalizedTime, 0.2f, 1e-5f);
}

TEST_F(AnimatorTest, ClipEventsFireOncePerPassOverTheirTime) {
    // Idle loops each second with events at 0 and 0.5; whatever the frame
    // length, 2.7 to 2.8 s pass each event three times.
    for (float dt : {0.05f, 0.1f, 0.25f, 0.3f}) {
        SCOPED_TRACE(testing::Message() << "dt " << dt);
        // Starts the clip over, so each frame length is measured from time 0 and the event at 0 is
        // due again.
        animator->Play("Idle");
        events->loops = events->steps = 0;
        // The cut to a whole number gives, for example, 11 frames of 0.25 s (2.75 s) and 9 of 0.3
        // s (2.7 s). Up to there the clip passes 0, 1 and 2 for one event and 0.5, 1.5 and 2.5 for
        // the other.
        Frames(int(2.8f / dt), dt);
        EXPECT_EQ(events->loops, 3);
        EXPECT_EQ(events->steps, 3);
    }
}

TEST_F(AnimatorTest, EventOfANonLoopingClipFiresOnceAtItsEnd) {
    // One state without transitions, so the clip stays at its end. The events are listed out of
    // time order, and no method is declared for the second.
    animator->controller = std::make_shared<AnimatorController>(AnimatorController{
        "Hold", {}, {{"Hold", Clip("hold", 0.5f, false, {}, {{0.5f, "Land"}, {0.2f, "Missing"}})}}, {}, false});
    // Two seconds, long past the end at 0.5 s: holding there must not fire the event again.
    Frames(20);
    EXPECT_EQ(events->lands, 1);
    EXPECT_EQ(ErrorsContaining("\"Missing\": no behaviour"), 1u);
}

TEST_F(AnimatorTest, RunsInTheAnimationPassBetweenFrameAndLateFrame) {
    auto* probe = root->AddBehaviour<PassProbe>();
    // The first frame starts the clip and three more play it, hence 0.3.
    Frames(4);
    // OnFrame put the root at 100; the pass put it back on the clip before OnLateFrame.
    EXPECT_NEAR(probe->seenLate, 0.3f, 1e-5f);
}

TEST_F(AnimatorTest, FollowsScaledTimeAndStateSpeed) {
    struct Case {
        float timeScale, speed, normalizedAfterFiveFrames;
    };
    // Four of the five frames count, so the result is 0.4 * time scale * speed: 0.4 * 0.5 * 3 =
    // 0.6 in the third case. A time scale of 0 leaves the clip at its start.
    for (const Case& c : {Case{1.f, 1.f, 0.4f}, Case{0.5f, 1.f, 0.2f}, Case{0.5f, 3.f, 0.6f}, Case{0.f, 1.f, 0.f}}) {
        SCOPED_TRACE(testing::Message() << "time scale " << c.timeScale << " speed " << c.speed);
        // A new controller per case keeps a changed speed from leaking into the next one, and
        // assigning it makes the animator begin again at the entry state.
        auto controller = EnemyController();
        controller->states[0].speed = c.speed;
        animator->controller = controller;
        GetScene().GetTime().timeScale = c.timeScale;
        Frames(5); // the first pass starts the state
        EXPECT_NEAR(animator->NormalizedTime(), c.normalizedAfterFiveFrames, 1e-5f);
    }
}

TEST_F(AnimatorTest, CrossfadeBlendsFromTheOldPoseToTheNew) {
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Go", AnimatorParameterKind::Trigger, false}};
    c->states = {{"A", Clip("a", 1.f, true, {Curve("", ClipProperty::PositionX, AnimationCurve::Constant(0, 1, 0))})},
                 {"B", Clip("b", 1.f, true,
                            {Curve("", ClipProperty::PositionX, AnimationCurve::Constant(0, 1, 1)),
                             Curve("", ClipProperty::PositionZ, AnimationCurve::Constant(0, 1, 4))})}};
    // A fade of 0.4 s takes four frames.
    c->transitions = {Transition("A", "B", {{AnimatorConditionKind::Trigger, "Go"}}, -1.f, 0.4f)};
    animator->controller = c;
    Frames(2);
    animator->SetTrigger("Go");
    // The pass that takes the trigger starts the fade with no weight on the new state: B is
    // already the current state, but x still reads A's 0.
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "B");
    EXPECT_TRUE(animator->IsInTransition());
    EXPECT_FLOAT_EQ(RootPosition().x, 0.f);
    Frames(2); // half-way through the fade
    // Two of the four fade frames have passed, so x is half-way between A's 0 and B's 1.
    EXPECT_NEAR(RootPosition().x, 0.5f, 1e-5f);
    EXPECT_GT(RootPosition().z, 0.f); // only B animates z: it eases from where it was
    EXPECT_LT(RootPosition().z, 4.f);
    Frames(2);
    EXPECT_FALSE(animator->IsInTransition());
    EXPECT_FLOAT_EQ(RootPosition().x, 1.f);
    EXPECT_FLOAT_EQ(RootPosition().z, 4.f);
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsAndStartsOverWhenEnabled) {
    Frames(1);
    animator->SetBool("Run", true);
    Frames(1);
    ASSERT_EQ(animator->CurrentStateName(), "Run");
    animator->SetEnabled(false);
    // Nothing may write to the root while the animator is off, so this position has to survive the
    // frames below.
    root->GetTransform().SetLocalPosition(Vec3(9.f, 9.f, 9.f));
    Frames(3);
    EXPECT_EQ(RootPosition(), Vec3(9.f, 9.f, 9.f));
    animator->SetEnabled(true);
    // Enabling resets both the state and the parameters: Run was playing with its flag set, and
    // neither remains.
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    EXPECT_FALSE(animator->GetBool("Run"));
    Frames(1);
    // Enabling has already started Idle, so one frame moves it to 0.1. After the first setup, by
    // contrast, the first frame still shows 0.
    EXPECT_FLOAT_EQ(RootPosition().x, 0.1f);
}

TEST_F(AnimatorTest, BadNamesAreLoggedOnceAndIgnored) {
    // The error is logged for the first call only, so a bad name used every frame does not flood
    // the log.
    for (int i = 0; i < 3; ++i) animator->SetBool("Fly", true);
    EXPECT_EQ(ErrorsContaining("SetBool(\"Fly\")"), 1u);
    animator->SetTrigger("Run"); // a bool, not a trigger
    EXPECT_EQ(ErrorsContaining("SetTrigger(\"Run\")"), 1u);
    // Jump exists but is a trigger; reading it as a bool gives false and logs an error.
    EXPECT_FALSE(animator->GetBool("Jump"));
    EXPECT_EQ(ErrorsContaining("GetBool(\"Jump\")"), 1u);
    Frames(2);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, InvalidTransitionsAreLoggedAndSkipped) {
    auto c = EnemyController();
    // Put in front, so the faulty transitions are met before the good ones. The second has neither
    // a condition nor an exit time; were it kept, Idle could leave at once, which the state check
    // below would catch.
    c->transitions.insert(c->transitions.begin(),
                          {Transition("Idle", "Swim", {{AnimatorConditionKind::IfTrue, "Run"}}),
                           Transition("Idle", "Run", {}),
                           Transition("Idle", "Run", {{AnimatorConditionKind::IfTrue, "Jump"}})});
    animator->controller = c;
    Frames(1);
    EXPECT_EQ(ErrorsContaining("unknown state"), 1u);
    EXPECT_EQ(ErrorsContaining("neither a condition nor an exit time"), 1u);
    EXPECT_EQ(ErrorsContaining("tests \"Jump\", which is not a bool"), 1u);
    EXPECT_EQ(animator->CurrentStateName(), "Idle");
    // The valid transition from Idle to Run must still work behind the skipped ones.
    animator->SetBool("Run", true);
    Frames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Run");
}

TEST_F(AnimatorTest, ClipsReachChildrenByPathAndSkipMissingOnes) {
    auto c = std::make_shared<AnimatorController>();
    // One clip mixes a path that leads nowhere with good curves, to show that the missing object
    // costs only its own curve. Quaternion y and w of sqrt(0.5) make a quarter turn about y, the
    // 90 degrees checked on the root. The Active curve is constant, so it drops from 1 to 0 at 0.5
    // s with no values in between.
    c->states = {{"Pose", Clip("pose", 1.f, false,
                               {Curve("Body/Hat", ClipProperty::PositionY, AnimationCurve::Constant(0, 1, 5)),
                                Curve("Body", ClipProperty::EulerY, AnimationCurve::Linear(0, 0, 1, 90)),
                                Curve("Body/Arm", ClipProperty::Active, AnimationCurve({{0, 1, 0, 0, KeyMode::Constant}, {0.5f, 0}})),
                                Curve("", ClipProperty::RotationY, AnimationCurve::Constant(0, 1, std::sqrt(0.5f))),
                                Curve("", ClipProperty::RotationW, AnimationCurve::Constant(0, 1, std::sqrt(0.5f)))})}};
    animator->controller = c;
    Frames(1);
    EXPECT_EQ(ErrorsContaining("no object at path \"Body/Hat\""), 1u);
    EXPECT_TRUE(arm->ActiveSelf());
    Frames(3); // 0.3 s
    // 0.3 s along a line from 0 to 90 degrees in 1 s is 27.
    EXPECT_LT(Angle(body->GetTransform().LocalRotation(), Euler(0.f, 27.f, 0.f)), 0.01f);
    EXPECT_LT(Angle(root->GetTransform().LocalRotation(), Euler(0.f, 90.f, 0.f)), 0.01f);
    EXPECT_TRUE(arm->ActiveSelf());
    Frames(3); // 0.6 s: the arm is switched off
    EXPECT_FALSE(arm->ActiveSelf());
}

TEST_F(AnimatorTest, RebindFindsObjectsMadeAfterTheClipWasBound) {
    auto c = std::make_shared<AnimatorController>();
    c->states = {{"Pose", Clip("pose", 1.f, true, {Curve("Body/Hat", ClipProperty::PositionY, AnimationCurve::Constant(0, 1, 5))})}};
    animator->controller = c;
    Frames(1);
    // Made only after the first pass has looked up the clip's paths.
    SceneObject& hat = GetScene().CreateObject("Hat", body);
    Frames(1);
    // The failed lookup is kept and not tried again each pass, so the new object stays untouched
    // until Rebind.
    EXPECT_EQ(hat.GetTransform().LocalPosition().y, 0.f);
    animator->Rebind();
    Frames(1);
    EXPECT_EQ(hat.GetTransform().LocalPosition().y, 5.f);
}

TEST_F(AnimatorTest, RegisteredPropertiesAnimateTheirComponents) {
    // Has to be registered before the pass that binds the clip. PropertyBindings::Get() is shared,
    // so the name carries the test type's prefix to stay apart from others.
    PropertyBindings::Get().AddColor<Tint>("AnimTestTint.color", &Tint::color);
    auto* tint = body->AddBehaviour<Tint>();
    ClipCurve alpha = Curve("Body", ClipProperty::Binding, AnimationCurve::Linear(0, 1, 1, 0));
    alpha.binding = "AnimTestTint.color";
    // Components count from 0: 3 is the colour's w and 0 its x, which makes the 4 further down out
    // of range.
    alpha.component = 3;
    ClipCurve red = alpha;
    red.component = 0;
    red.curve = AnimationCurve::Constant(0, 1, 0.25f);
    ClipCurve onArm = alpha; // the arm has no Tint
    onArm.path = "Body/Arm";
    ClipCurve unknown = alpha;
    unknown.binding = "AnimTestTint.glow";
    ClipCurve badComponent = alpha;
    badComponent.component = 4;
    auto c = std::make_shared<AnimatorController>();
    // Good and faulty curves share a clip, so the checks also show that the bad ones do not stop
    // the good ones.
    c->states = {{"Fade", Clip("fade", 1.f, false, {alpha, red, onArm, unknown, badComponent})}};
    animator->controller = c;
    Frames(6); // 0.5 s
    // Six frames hold 0.5 s of play, and alpha falls from 1 to 0 over 1 s.
    EXPECT_NEAR(tint->color.w, 0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(tint->color.x, 0.25f);
    EXPECT_FLOAT_EQ(tint->color.y, 1.f); // not animated
    EXPECT_EQ(ErrorsContaining("no animatable property named \"AnimTestTint.glow\""), 1u);
    EXPECT_EQ(ErrorsContaining("has no component 4"), 1u);
    EXPECT_EQ(ErrorsContaining("Arm: animation \"fade\": the object has no \"AnimTestTint.color\""), 1u);
}

TEST_F(AnimatorTest, CopiesKeepTheControllerAndTheirOwnArmChain) {
    // The reference points inside the tree that is about to be copied. In the copy it must lead to
    // the copy's own arm; otherwise one enemy would move another's hand. The controller is data
    // and stays shared.
    animator->rightHand = arm;
    SceneObject& copy = GetScene().Instantiate(*root);
    auto* copied = copy.GetBehaviour<Animator>();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->controller, animator->controller);
    ASSERT_TRUE(copied->rightHand);
    EXPECT_NE(copied->rightHand.Get(), arm);
    EXPECT_TRUE(copied->rightHand->GetTransform().IsChildOf(copy.GetTransform()));
    Frames(3);
    EXPECT_NEAR(copy.GetTransform().LocalPosition().x, 0.2f, 1e-5f);
}

TEST(AnimatorWithoutSystemTest, LogsThatNothingWillAnimate) {
    std::vector<std::string> errors;
    // Set up before the scene, because the error is expected as soon as the animator is added,
    // without a frame being run.
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors.emplace_back(text);
    });
    Scene scene;
    scene.CreateObject("Lonely").AddBehaviour<Animator>();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("no AnimationSystem"), std::string::npos);
}

// A right arm under the animated root, and a goal object outside it.
class AnimatorIKTest : public AnimatorTest {
protected:
    // Builds shoulder, elbow and wrist with segments of 0.3 and 0.25, so the hand can reach at
    // most 0.55 from the shoulder. The goal must stay within that as Idle moves the root: after
    // three frames the shoulder is at (0.4, 1.4, 0), about 0.37 from the target.
    AnimatorIKTest() {
        SceneObject& shoulder = GetScene().CreateObject("Shoulder", root);
        shoulder.GetTransform().SetLocalPosition(Vec3(0.2f, 1.4f, 0.f));
        SceneObject& elbow = GetScene().CreateObject("Elbow", &shoulder);
        elbow.GetTransform().SetLocalPosition(Vec3(0.3f, 0.f, 0.f));
        elbow.GetTransform().SetLocalRotation(Euler(0.f, 0.f, 20.f));
        hand = &GetScene().CreateObject("Wrist", &elbow);
        hand->GetTransform().SetLocalPosition(Vec3(0.25f, 0.f, 0.f));
        // Has no parent, so the goal stays put while the root moves.
        target = &GetScene().CreateObject("Target");
        target->GetTransform().SetPositionAndRotation(Vec3(0.5f, 1.7f, 0.2f), Euler(0.f, 0.f, 90.f));
        animator->rightUpperArm = &shoulder;
        animator->rightLowerArm = &elbow;
        animator->rightHand = hand;
        reacher = root->AddBehaviour<HandReacher>();
        reacher->target = target;
        controller = EnemyController();
        // The hook is not called without this flag.
        controller->ikPass = true;
        animator->controller = controller;
    }
    std::shared_ptr<AnimatorController> controller;
    SceneObject *hand = nullptr, *target = nullptr;
    HandReacher* reacher = nullptr;
};

TEST_F(AnimatorIKTest, HookSetsGoalsThatTheArmReachesAfterTheClip) {
    Frames(3); // the idle clip moves the root, and the arm with it, before the IK pass
    EXPECT_LT(Distance(hand->GetTransform().Position(), target->GetTransform().Position()), 1e-3f);
    EXPECT_LT(Angle(hand->GetTransform().Rotation(), target->GetTransform().Rotation()), 0.05f);
    // The hook runs in each pass, including the first one that only starts the clip.
    EXPECT_EQ(reacher->calls, 3);
    EXPECT_FLOAT_EQ(animator->GetIKGoal(IKGoal::RightHand).positionWeight, 1.f);
}

TEST_F(AnimatorIKTest, NoGoalsLeaveTheArmAsAnimated) {
    reacher->active = false;
    // No curve touches the elbow, so with zero weights its rotation must come back exactly equal,
    // not just close.
    const Quat elbow = animator->rightLowerArm->GetTransform().LocalRotation();
    Frames(3);
    EXPECT_EQ(reacher->calls, 3);
    EXPECT_EQ(animator->rightLowerArm->GetTransform().LocalRotation(), elbow);
    EXPECT_FLOAT_EQ(animator->GetIKGoal(IKGoal::RightHand).positionWeight, 0.f);
}

TEST_F(AnimatorIKTest, GoalWeightsStartAtZeroEveryPass) {
    Frames(1);
    ASSERT_FLOAT_EQ(animator->GetIKGoal(IKGoal::RightHand).positionWeight, 1.f);
    // The hook still runs but sets nothing, so a weight of 1 left from the pass before would show
    // below.
    reacher->active = false;
    Frames(1);
    EXPECT_FLOAT_EQ(animator->GetIKGoal(IKGoal::RightHand).positionWeight, 0.f);
}

TEST_F(AnimatorIKTest, HooksRunOnlyWithTheIKPassOn) {
    controller->ikPass = false;
    Frames(2);
    EXPECT_EQ(reacher->calls, 0);
}

TEST_F(AnimatorIKTest, GoalsOutsideTheIKPassAreIgnored) {
    // No frame is running, so this call comes from outside the hook: it is dropped with an error
    // and the weight stays 0.
    animator->SetIKPositionWeight(IKGoal::LeftHand, 1.f);
    EXPECT_FLOAT_EQ(animator->GetIKGoal(IKGoal::LeftHand).positionWeight, 0.f);
    EXPECT_EQ(ErrorsContaining("SetIKPositionWeight outside the IK pass"), 1u);
}

TEST_F(AnimatorIKTest, GoalWithoutAnArmChainIsLoggedOnce) {
    // One missing link is enough to make the chain unusable. The hook goes on setting the goal in
    // three passes, yet the error appears once.
    animator->rightUpperArm = nullptr;
    Frames(3);
    EXPECT_EQ(ErrorsContaining("right hand goal is set but the right arm chain is not"), 1u);
}

} // namespace
} // namespace kb
