// Animation assets from content files: clips and controllers named by
// templates and scenes, played in a scene; their faults; curve fields.
#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/anim/anim_test_scene.h"
#include "engine/content/content.h"
#include "engine/content/content_check.h"
#include "engine/content/content_test_env.h"
#include "engine/content/content_writer.h"
#include "engine/content/text_file.h"

#include <gtest/gtest.h>

#include <sstream>

#include <unistd.h>

namespace kb {

// A behaviour with every animation value type as a field.
class CurveHolder final : public Behaviour {
public:
    // The name by which templates and scenes list this component.
    static constexpr const char* kTypeName = "CurveHolder";
    AnimationCurve curve;
    std::vector<AnimationCurve> curves;
    std::shared_ptr<const AnimationClip> clip;
    std::shared_ptr<const AnimatorController> controller;
    int raised = 0; ///< calls of OnRaised, a clip event

    void OnRaised() { ++raised; }

    // Ties the names used in content files to the members. OnRaised is declared as a method
    // because a clip event finds its target by name; a new field is unknown to files until it is
    // added here.
    static void Declare(Declaration<CurveHolder>& d) {
        d.Field("curve", &CurveHolder::curve).Field("curves", &CurveHolder::curves).Field("clip", &CurveHolder::clip)
            .Field("controller", &CurveHolder::controller).Method("OnRaised", &CurveHolder::OnRaised);
    }
};

namespace {

// Idle holds the arm down; Run raises it by 2 over a second and holds it there.
const char* kRestClip = "length: 1\nloop: true\ncurves:\n  - {path: Arm, property: position.y, curve: {keys: [[0, 0]]}}\n";
// The first key is linear, so the height is simply twice the clip time, which the tests use as
// their formula. The event sits halfway, at 0.5 s, to allow checks before and after it.
const char* kRaiseClip = R"(length: 1
curves:
  - path: Arm
    property: position.y
    curve: { keys: [[0, 0, 0, 0, linear], [1, 2]] }
events:
  - { time: 0.5, method: OnRaised }
)";
// Only Run drives the transitions; Jump is there to show that a parameter's kind is read. The
// condition kinds are quoted so that YAML takes them as the words true and false.
const char* kRunnerController = R"(parameters:
  - { name: Run, kind: bool }
  - { name: Jump, kind: trigger }
states:
  - { name: Idle, clip: rest }
  - { name: Run, clip: raise, speed: 1 }
transitions:
  - { from: Idle, to: Run, conditions: [ { kind: "true", parameter: Run } ] }
  - { from: Run, to: Idle, conditions: [ { kind: "false", parameter: Run } ] }
)";
// The child must be called Arm because both clips find their target by that path. CurveHolder sits
// beside the Animator to receive the clip's event.
const char* kRunnerTemplate = "name: Runner\ncomponents:\n  - Animator: {controller: runner}\n  - CurveHolder\nchildren:\n  - {name: Arm}\n";

// Fills an environment with the assets that the tests name. The types are registered first, and
// the clips come before the controller that refers to them. The clip "broken" has a negative
// length on purpose, so that files can name a clip that exists but has faults.
void AddAnimationContent(ContentTestEnv& env) {
    RegisterTypes<Animator, ClipPlayer, CurveHolder>();
    env.AddClip("rest", kRestClip);
    env.AddClip("raise", kRaiseClip);
    env.AddClip("broken", "length: -1\n");
    env.AddController("runner", kRunnerController);
}

// A scene that can be stepped by frames, together with built content. The template is added before
// Build, and scenes that use it are loaded only afterwards.
class AnimationContentTest : public AnimTestScene {
protected:
    AnimationContentTest() {
        AddAnimationContent(env);
        env.AddTemplate("runner", kRunnerTemplate);
        env.Build();
    }
    ContentTestEnv env;
};

TEST_F(AnimationContentTest, ATemplatesControllerSwitchesStateOnItsFlagAndMovesTheChild) {
    // Two copies of one template, to show that they share assets but not their running state.
    auto stored = env.LoadScene("objects:\n  - template: runner\n  - template: runner\n    name: Second\n");
    ASSERT_TRUE(stored);
    EXPECT_EQ(env.FaultsOf("clips/raise.yaml"), std::vector<std::string>{});
    std::vector<SceneObject*> roots = stored->Instantiate(GetScene());
    ASSERT_EQ(roots.size(), 2u);
    Animator& animator = *roots[0]->GetBehaviour<Animator>();
    const Transform& arm = *roots[0]->GetTransform().Find("Arm");

    // One asset per file, shared by every field that names it.
    const auto controller = env.animations.FindController("runner");
    ASSERT_TRUE(controller);
    // Compares pointers, not contents: a second copy of the same file would fail here.
    EXPECT_EQ(animator.controller, controller);
    EXPECT_EQ(roots[1]->GetBehaviour<Animator>()->controller, controller);
    EXPECT_EQ(controller->name, "runner");
    ASSERT_EQ(controller->states.size(), 2u);
    EXPECT_EQ(controller->states[1].clip, env.animations.FindClip("raise"));
    const AnimationClip& raise = *controller->states[1].clip;
    ASSERT_EQ(raise.events.size(), 1u);
    EXPECT_EQ(raise.events[0].method, "OnRaised");
    EXPECT_FLOAT_EQ(raise.events[0].time, 0.5f);
    EXPECT_EQ(controller->parameters[1].kind, AnimatorParameterKind::Trigger);

    Frames(3);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(arm.LocalPosition().y, 0.f);

    animator.SetBool("Run", true);
    Frames(5);
    // No time has to be waited out in Idle: the condition alone starts the transition.
    EXPECT_EQ(animator.CurrentStateName(), "Run");
    EXPECT_GT(animator.NormalizedTime(), 0.2f);
    // The clip is one second long, so normalized time equals clip time and the linear curve gives
    // twice that value.
    EXPECT_NEAR(arm.LocalPosition().y, 2.f * animator.NormalizedTime(), 1e-4f);
    EXPECT_EQ(roots[1]->GetBehaviour<Animator>()->CurrentStateName(), "Idle"); // its own parameters
    // Five frames have not reached the event at 0.5 s yet.
    EXPECT_EQ(roots[0]->GetBehaviour<CurveHolder>()->raised, 0);

    Frames(15);
    EXPECT_FLOAT_EQ(arm.LocalPosition().y, 2.f); // the clip does not loop: it holds its last pose
    EXPECT_EQ(roots[0]->GetBehaviour<CurveHolder>()->raised, 1); // the event at 0.5 s, once

    animator.SetBool("Run", false);
    // The transition gives no duration, so a single frame both changes the state and brings the
    // arm back to Idle's height.
    Frames(1);
    EXPECT_EQ(animator.CurrentStateName(), "Idle");
    EXPECT_FLOAT_EQ(arm.LocalPosition().y, 0.f);
    EXPECT_EQ(Errors().lines, std::vector<std::string>{});
}

TEST_F(AnimationContentTest, AClipPlayerFromASceneFilePlaysItsClip) {
    // The player stands alone, with no controller. The object still needs a child called Arm for
    // the curve to move and a CurveHolder for the clip's event to call.
    auto stored = env.LoadScene("objects:\n  - components: [ {ClipPlayer: {clip: raise, speed: 2}}, CurveHolder ]\n    children: [ {name: Arm} ]\n");
    ASSERT_TRUE(stored);
    SceneObject& root = *stored->Instantiate(GetScene())[0];
    EXPECT_EQ(root.GetBehaviour<ClipPlayer>()->clip, env.animations.FindClip("raise"));
    Frames(3);
    const float y = root.GetTransform().Find("Arm")->LocalPosition().y;
    EXPECT_GT(y, 0.f);
    // Time is measured along the clip, so the doubled speed is already in it and the height is
    // still twice that value.
    EXPECT_NEAR(y, 2.f * float(root.GetBehaviour<ClipPlayer>()->Time()), 1e-4f);
}

// One broken text and the complete list of faults it must give.
struct FaultCase {
    const char* kind; ///< "clip", "controller", "template" or "scene": what `text` is
    const char* text;
    std::vector<std::string> faults; ///< "line:column: message", in file order
};

TEST(AnimationContentFaults, EachBrokenFileReportsEveryFaultWhereItIs) {
    const FaultCase cases[] = {
        {"clip", "length: 0\n", {"1:9: a clip's length must be above 0 seconds"}},
        {"clip", "lenght: 1\n", {"1:1: unknown member \"lenght\" (did you mean \"length\"?)"}},
        {"clip", "length: 0.5\nevents:\n  - {time: 1, method: Hit}\n  - {time: 0.2}\n",
         {"3:12: an event's time must be within the clip (0 to 0.5 s)", "4:5: an event needs a method name"}},
        {"clip", "curves:\n  - {property: binding}\n",
         {"2:5: a curve needs at least one key", "2:16: a binding curve needs the registered property's name (binding)"}},
        {"clip", "curves:\n  - {property: scale.x, binding: Image.color, component: 4, curve: {keys: [[0, 1]]}}\n",
         {"2:34: binding is only for curves of property binding", "2:58: 4 is out of range: expected 0 to 3"}},
        {"clip", "curves:\n  - {property: scale.x, curve: {kyes: [[0, 1]]}}\n",
         {"2:33: unknown curve key \"kyes\" (did you mean \"keys\"?)"}},
        {"clip", "curves:\n  - curve: {keys: [[0], [1, 2, 0, 0, smoth], [x, 1]], postWrap: forever}\n",
         {"2:20: expected a key [time, value, inTangent, outTangent, mode] (2 to 5 items), got a list",
          "2:38: expected one of smooth, linear, constant, got \"smoth\" (did you mean \"smooth\"?)",
          "2:47: expected a number, got \"x\"", "2:65: expected one of clamp, loop, pingpong, got \"forever\""}},
        {"clip", "curves:\n  - {property: scale.x, curve: [0, 1]}\n",
         {"2:32: expected a curve (a map of keys, preWrap, postWrap), got a list"}},
        {"controller", "states: []\n", {"1:9: a controller needs at least one state (the first is the entry state)"}},
        {"controller", "parameters: [{kind: bool}]\n",
         {"1:1: a controller needs at least one state (the first is the entry state)", "1:14: a parameter needs a name"}},
        {"controller", "states:\n  - {name: Idle, clip: rais}\n  - {name: Idle, clip: broken}\n",
         {"2:24: unknown clip \"rais\" (did you mean \"raise\"?)", "3:12: state \"Idle\" is already defined",
          "3:24: clip \"broken\" has faults"}},
        {"controller", "states: [{name: Idle}]\ntransitions:\n  - {from: Idel, to: Idle, duration: -1}\n  - {from: Idle}\n",
         {"3:12: unknown state \"Idel\" (did you mean \"Idle\"?)", "3:38: -1 is out of range: expected 0 to 3600",
          "4:5: a transition needs the state it goes to (to)"}},
        {"controller",
         "parameters: [{name: Run}, {name: Hit, kind: trigger}]\nstates: [{name: Idle}]\ntransitions:\n"
         "  - {to: Idle, conditions: [{kind: trigger, parameter: Run}, {kind: \"true\", parameter: Hit}, {parameter: Rn}]}\n",
         {"4:36: parameter \"Run\" is a bool: test it with kind true or false",
          "4:69: parameter \"Hit\" is a trigger: test it with kind trigger", "4:106: unknown parameter \"Rn\" (did you mean \"Run\"?)"}},
        {"controller", "states: [{name: Idle}]\nikPass: maybe\n", {"2:9: expected true or false, got \"maybe\""}},
        {"controller", "states: [{name: Idle, clip: marker}]\n", {"1:29: unknown clip \"marker\""}},
        {"template", "components:\n  - Animator: {controller: runer}\n",
         {"2:28: unknown controller \"runer\" (did you mean \"runner\"?)"}},
        {"template", "components:\n  - ClipPlayer: {clip: [raise]}\n", {"2:24: expected a clip name, got a list"}},
        {"scene", "objects:\n  - components: [ {ClipPlayer: {clip: broken}} ]\n", {"2:39: clip \"broken\" has faults"}},
        {"scene", "objects:\n  - components: [ {CurveHolder: {curve: {keys: [[0, 1, 2, 3, 4, 5]]}}} ]\n",
         {"2:49: expected a key [time, value, inTangent, outTangent, mode] (2 to 5 items), got a list"}},
    };
    for (const FaultCase& c : cases) {
        // A new environment for each case keeps the faults of one text out of the next.
        ContentTestEnv env;
        AddAnimationContent(env);
        const std::string kind = c.kind;
        std::string file;
        if (kind == "clip") {
            // Clips and controllers are read as they are added, so a bad one can already be looked
            // up here, before Build, and must not be found.
            env.AddClip("bad", c.text);
            file = "clips/bad.yaml";
            EXPECT_FALSE(env.animations.FindClip("bad")) << c.text;
        } else if (kind == "controller") {
            env.AddController("bad", c.text);
            file = "controllers/bad.yaml";
            EXPECT_FALSE(env.animations.FindController("bad")) << c.text;
        } else if (kind == "template") {
            env.AddTemplate("bad", c.text);
            file = "templates/bad.yaml";
        }
        // Templates are checked in this step, and a scene can be loaded only after it, so the
        // scene case comes below.
        env.Build();
        if (kind == "scene") {
            EXPECT_FALSE(env.LoadScene(c.text)) << c.text;
            file = "scenes/test.yaml";
        }
        // The whole list is compared, so an extra fault, a missing one or a changed order fails as
        // well.
        EXPECT_EQ(env.FaultsOf(file), c.faults) << c.text;
    }
}

// Loads a scene, writes it out, loads the written text and compares. The second load has to give
// the same curves and the very same shared assets, and the text itself must stay short.
TEST(AnimationContentValues, CurveAndAssetFieldsSurviveASaveAndALoad) {
    ContentTestEnv env;
    AddAnimationContent(env);
    env.Build();
    // The keys are out of time order on purpose, and each uses a different form: a mode, only time
    // and value, and both tangents. The ~ in the list stands for an empty curve.
    const char* text = R"(objects:
  - components:
      - CurveHolder:
          curve: {keys: [[1, 0, 0, 0, constant], [0, 1], [0.5, 2, 1.5, -1]], preWrap: pingpong, postWrap: loop}
          curves: [{keys: [[0, 3]]}, ~]
          clip: raise
          controller: runner
)";
    auto first = env.LoadScene(text);
    ASSERT_TRUE(first) << ::testing::PrintToString(env.FaultsOf("scenes/test.yaml"));
    const std::string saved = ContentWriter(&env.settings).SceneText(first->Roots());
    // The second name keeps the faults of this load apart from those of the first.
    auto second = env.LoadScene(saved, "again");
    ASSERT_TRUE(second) << saved << ::testing::PrintToString(env.FaultsOf("scenes/again.yaml"));

    const CurveHolder& h = *second->Roots()[0]->GetBehaviour<CurveHolder>();
    ASSERT_EQ(h.curve.Keys().size(), 3u) << saved;
    // Written last but now in the middle, since sorting by time gives 0, 0.5, 1.
    const CurveKey& smooth = h.curve.Keys()[1];
    EXPECT_FLOAT_EQ(smooth.time, 0.5f);
    EXPECT_FLOAT_EQ(smooth.value, 2.f);
    EXPECT_FLOAT_EQ(smooth.inTangent, 1.5f);
    EXPECT_FLOAT_EQ(smooth.outTangent, -1.f);
    EXPECT_EQ(smooth.mode, KeyMode::Smooth);
    EXPECT_EQ(h.curve.Keys()[0].time, 0.f); // keys are kept in time order
    EXPECT_EQ(h.curve.Keys()[2].mode, KeyMode::Constant);
    EXPECT_EQ(h.curve.PreWrap(), CurveWrap::PingPong);
    EXPECT_EQ(h.curve.PostWrap(), CurveWrap::Loop);
    // 2.25 is past the last key at 1, so this also tests the wrap: looping over 0 to 1 leads to
    // 0.25.
    EXPECT_FLOAT_EQ(h.curve.Evaluate(2.25f), first->Roots()[0]->GetBehaviour<CurveHolder>()->curve.Evaluate(2.25f));
    ASSERT_EQ(h.curves.size(), 2u);
    // With a single key the value is the same at any time, even far outside the keys.
    EXPECT_FLOAT_EQ(h.curves[0].Evaluate(7.f), 3.f);
    // The empty curve must keep its place in the list, or the items after it would move up.
    EXPECT_TRUE(h.curves[1].Keys().empty());
    // A file stores only the asset's name; loading it finds the same object again.
    EXPECT_EQ(h.clip, env.animations.FindClip("raise"));
    EXPECT_EQ(h.controller, env.animations.FindController("runner"));
    // Keys write only what differs from the defaults; wraps only when not clamp.
    EXPECT_NE(saved.find("- [0, 1]\n              - [0.5, 2, 1.5, -1]\n              - [1, 0, 0, 0, constant]\n"), std::string::npos) << saved;
    EXPECT_NE(saved.find("preWrap: pingpong"), std::string::npos) << saved;
    // Clamp is the default and is left out of the text.
    EXPECT_EQ(saved.find("preWrap: clamp"), std::string::npos) << saved;
    EXPECT_NE(saved.find("clip: raise"), std::string::npos) << saved;
}

// The content directory as the game reads it: clips and controllers before
// the templates that name them, and their faults in `check`.
class AnimationContentDirTest : public ::testing::Test {
protected:
    // Writes a small but complete content directory to disk. The types must be registered before
    // any load, since the files name them as components.
    void SetUp() override {
        RegisterSampleBehaviours();
        RegisterTypes<Animator, ClipPlayer, CurveHolder>();
        // The process id and the test name make the path unique, so tests that run side by side do
        // not share a directory.
        dir = std::filesystem::temp_directory_path() / ("kickback-anim-content-" + std::to_string(::getpid()) + "-" +
                                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left files behind under the same name.
        std::filesystem::remove_all(dir);
        for (const char* sub : {"scenes", "templates", "clips", "controllers"}) std::filesystem::create_directories(dir / sub);
        Write("settings.yaml", "tags: [Player]\n");
        Write("clips/rest.yaml", kRestClip);
        Write("clips/raise.yaml", kRaiseClip);
        Write("controllers/runner.yaml", kRunnerController);
        Write("templates/runner.yaml", kRunnerTemplate);
        Write("scenes/yard.yaml", "objects:\n  - template: runner\n  - components: [ {ClipPlayer: {clip: rest}} ]\n");
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    // A failed ASSERT leaves only this function; the test that called it goes on, marked as
    // failed.
    void Write(const std::string& file, const std::string& text) { ASSERT_TRUE(WriteTextFile(dir / file, text)); }
    // The full path as it stands at the start of each line of the check's report.
    std::string P(const std::string& file) const { return (dir / file).string(); }

    std::filesystem::path dir;
};

TEST_F(AnimationContentDirTest, ContentLoadsTheAssetsOnceForEveryFileThatNamesThem) {
    Content content;
    Diagnostics faults;
    // The first fault is formatted only when the assertion fails; on success the list may be empty
    // and must not be read.
    ASSERT_TRUE(content.Load(dir, faults)) << faults.All().front().Format();
    EXPECT_EQ(content.Animations().ClipNames(), (std::vector<std::string>{"raise", "rest"}));
    EXPECT_EQ(content.Animations().ControllerNames(), std::vector<std::string>{"runner"});
    auto first = content.LoadScene("yard", faults);
    auto second = content.LoadScene("yard", faults);
    ASSERT_TRUE(first && second);
    const auto rest = content.Animations().FindClip("rest");
    // Root 1 is the plain object with the ClipPlayer and root 0 comes from the template, in the
    // order of the scene file.
    EXPECT_EQ(first->Roots()[1]->GetBehaviour<ClipPlayer>()->clip, rest);
    EXPECT_EQ(second->Roots()[1]->GetBehaviour<ClipPlayer>()->clip, rest);
    EXPECT_EQ(second->Roots()[0]->GetBehaviour<Animator>()->controller, content.Animations().FindController("runner"));
    EXPECT_EQ(content.Animations().FindController("runner")->states[0].clip, rest);
    std::ostringstream out;
    // The check gets just the directory and reads it again by itself, without the content loaded
    // above. Its result is 0 when there are no faults.
    EXPECT_EQ(CheckContent(dir, out), 0);
    EXPECT_EQ(out.str(), "content OK: 1 scene, 1 template, 2 clips, 1 controller\n");
}

TEST_F(AnimationContentDirTest, CheckReportsFaultsOfClipsControllersAndWhatNamesThem) {
    // Replaces two good files with broken ones; the template and the scene stay as they were and
    // go wrong only through what they name.
    Write("clips/raise.yaml", "length: 0\nloop: sometimes\n");
    Write("controllers/runner.yaml", "states:\n  - {name: Idle, clip: raise}\n");
    std::ostringstream out;
    // The result is 1 for any faults, not their number, which is five here.
    EXPECT_EQ(CheckContent(dir, out), 1);
    // One bad clip spreads along the chain: clip, controller, template, scene. Each file reports
    // only the thing it names itself, so the cause can be followed back step by step. Lines are
    // ordered by path, which puts the scene before the template, and the clip's two faults make
    // five in four files.
    EXPECT_EQ(out.str(), P("clips/raise.yaml") + ":1:9: a clip's length must be above 0 seconds\n" +
                             P("clips/raise.yaml") + ":2:7: expected true or false, got \"sometimes\"\n" +
                             P("controllers/runner.yaml") + ":2:24: clip \"raise\" has faults\n" +
                             P("scenes/yard.yaml") + ":2:15: template \"runner\" has faults\n" +
                             P("templates/runner.yaml") + ":3:28: controller \"runner\" has faults\n" +
                             "5 faults in 4 files (1 scene, 1 template, 2 clips, 1 controller checked)\n");
}

} // namespace
} // namespace kb
