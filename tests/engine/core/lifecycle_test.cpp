/*
 * Checks when a scene calls its behaviours' hooks and in what order, and how objects start, stop,
 * vanish and are found. Recorder turns each hook it receives into an entry of gEvents, and many
 * tests run frames through the fixture and compare that list with an expected sequence. The list
 * is shared by all tests, so SetUp empties it first, and a test clears it again where only later
 * events matter. Callbacks set on a Recorder let a test change the scene from inside a hook.
 */
#include "engine/core/scene.h"
#include "engine/core/template.h"

#include "scene_test_context.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kb {
namespace {

// One list for all objects, in call order, so the order between objects can be checked as well as
// the order within one.
std::vector<std::string> gEvents;

// Records every hook it receives as "<object>.<hook>".
class Recorder : public Behaviour {
public:
    static constexpr const char* kTypeName = "Recorder";
    // Both are optional and run after the hook is logged, so whatever they cause is listed behind
    // it: "a.start" comes before the "b.create" it triggers.
    std::function<void(Recorder&)> onStart, onFrame;

    void OnCreate() override { Log("create"); }
    void OnEnable() override { Log("enable"); }
    void OnStart() override {
        Log("start");
        if (onStart) onStart(*this);
    }
    void OnFrame() override {
        Log("frame");
        if (onFrame) onFrame(*this);
    }
    void OnLateFrame() override { Log("late"); }
    void OnFixedStep() override { Log("fixed"); }
    void OnDisable() override { Log("disable"); }
    void OnDestroy() override { Log("destroy"); }

private:
    // Reads the owner's name even from OnDestroy, so the owner must still exist when that hook
    // runs.
    void Log(const char* hook) { gEvents.push_back(Owner().Name() + "." + hook); }
};

// Overrides nothing per frame, so it sits in no dispatch list.
class Quiet : public Behaviour {
public:
    static constexpr const char* kTypeName = "Quiet";
};

class LifecycleTest : public ::testing::Test, public test::SceneTestContext {
protected:
    // The length of a frame when Frames() is given no other; at 0.02 s each frame holds one fixed
    // step.
    LifecycleTest() : SceneTestContext(0.02f) {}
    void SetUp() override { gEvents.clear(); }
    // On an active object, create and enable are logged before this returns. The reference dies
    // with the behaviour at the end of a frame, so tests that look past that point hold a Ref.
    Recorder& Make(const std::string& name, SceneObject* parent = nullptr) {
        return *GetScene().CreateObject(name, parent).AddBehaviour<Recorder>();
    }
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
    Make("a");
    // Adding the behaviour already ran create and enable; start waits for the first frame.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.create", "a.enable"}));
    gEvents.clear();
    Frames(1); // dt = one fixed step
    EXPECT_EQ(gEvents, (std::vector<std::string>{"a.start", "a.fixed", "a.frame", "a.late"}));
}

TEST_F(LifecycleTest, OnlyOverriddenHooksAreDispatched) {
    EXPECT_EQ(TypeRegistry::Of<Quiet>().hooks, 0u);
    // The mask covers just the three per-frame hooks: Recorder also overrides create, enable,
    // start, disable and destroy, yet no bits appear for them.
    EXPECT_EQ(TypeRegistry::Of<Recorder>().hooks, kHookFrame | kHookLateFrame | kHookFixedStep);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringStartStartInTheSameFrame) {
    Recorder& a = Make("a");
    // b joins while starts are still being handed out, so it is started before the first fixed
    // step, and each later phase visits a and then b.
    a.onStart = [this](Recorder&) { Make("b"); };
    gEvents.clear();
    Frames(1);
    std::vector<std::string> expected{"a.start", "b.create", "b.enable", "b.start", "a.fixed", "b.fixed",
                                      "a.frame", "b.frame", "a.late", "b.late"};
    EXPECT_EQ(gEvents, expected);
}

TEST_F(LifecycleTest, ObjectsCreatedDuringFrameStartNextFrame) {
    Recorder& a = Make("a");
    bool made = false;
    a.onFrame = [&](Recorder&) {
        // The flag stops a from making another object in the second frame.
        if (!made) { made = true; Make("b"); }
    };
    Frames(1);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "b.frame"), 0);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "b.start"), 0);
    gEvents.clear();
    Frames(1);
    // Starts come ahead of every other phase, so the late arrival's start leads the frame even
    // though a is older.
    EXPECT_EQ(gEvents.front(), "b.start");
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "b.frame"), 1);
}

TEST_F(LifecycleTest, DeactivationDisablesSubtreeAndStopsFrames) {
    Recorder& parent = Make("p");
    Make("c", &parent.Owner());
    Frames(1);
    gEvents.clear();
    parent.Owner().SetActive(false);
    // The hooks run inside SetActive, parent first, with no frame in between.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"p.disable", "c.disable"}));
    gEvents.clear();
    Frames(2);
    EXPECT_TRUE(gEvents.empty());
    parent.Owner().SetActive(true);
    // Coming back gives enable alone; create is not repeated.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"p.enable", "c.enable"}));
}

TEST_F(LifecycleTest, InactiveObjectIsCreatedOnFirstActivation) {
    SceneObject& o = GetScene().CreateObject("x");
    // Must come before AddBehaviour: on an active object create and enable would run right there.
    o.SetActive(false);
    o.AddBehaviour<Recorder>();
    EXPECT_TRUE(gEvents.empty());
    o.SetActive(true);
    EXPECT_EQ(gEvents, (std::vector<std::string>{"x.create", "x.enable"}));
}

TEST_F(LifecycleTest, DisabledBeforeStartStartsWhenEnabled) {
    Recorder& a = Make("a");
    // Disabled before any frame has run, so the start is still owed; it stays owed for two frames
    // and is paid once after enabling.
    a.SetEnabled(false);
    Frames(2);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "a.start"), 0);
    a.SetEnabled(true);
    Frames(1);
    EXPECT_EQ(std::count(gEvents.begin(), gEvents.end(), "a.start"), 1);
}

TEST_F(LifecycleTest, DestructionIsDeferredToTheEndOfTheFrame) {
    Recorder& a = Make("a");
    Recorder& b = Make("b");
    Ref<Recorder> refB(&b);
    Ref<SceneObject> objB(&b.Owner());
    // a gets its frame hook before b, so the request is made while b's frame and late hooks are
    // still to come.
    a.onFrame = [&](Recorder&) {
        if (Recorder* r = refB.Get()) GetScene().Destroy(&r->Owner());
    };
    gEvents.clear();
    Frames(1);
    // b still got its frame and late hooks in the frame it was destroyed in.
    std::vector<std::string> expected{"a.start", "b.start", "a.fixed", "b.fixed", "a.frame", "b.frame",
                                      "a.late", "b.late", "b.disable", "b.destroy"};
    EXPECT_EQ(gEvents, expected);
    EXPECT_FALSE(refB);
    EXPECT_FALSE(objB);
    // Only a's object is left in the scene.
    EXPECT_EQ(GetScene().Objects().size(), 1u);
}

TEST_F(LifecycleTest, DestroyingAParentDestroysChildren) {
    Recorder& p = Make("p");
    Recorder& c = Make("c", &p.Owner());
    Ref<Recorder> child(&c);
    // Only the parent is named; the child goes with it, as the cleared reference and the empty
    // object list show.
    GetScene().Destroy(&p.Owner());
    Frames(1);
    EXPECT_FALSE(child);
    EXPECT_TRUE(GetScene().Objects().empty());
}

TEST_F(LifecycleTest, DelayedDestroyWaitsForGameTime) {
    Recorder& a = Make("a");
    Ref<Recorder> ref(&a);
    GetScene().Destroy(&a.Owner(), 0.1f);
    // Four frames make 0.08 s, short of the 0.1 s delay; two more make 0.12 s, past it. Neither
    // check sits on the limit, where rounding could decide.
    Frames(4, 0.02f);
    EXPECT_TRUE(ref);
    Frames(2, 0.02f);
    EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingABehaviourKeepsItsObject) {
    Recorder& a = Make("a");
    Ref<Recorder> ref(&a);
    SceneObject& o = a.Owner();
    // Passing the behaviour rather than its owner removes that one component, so o may still be
    // used after the frame.
    GetScene().Destroy(&a);
    Frames(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(o.GetBehaviour<Recorder>(), nullptr);
    EXPECT_EQ(GetScene().Objects().size(), 1u);
}

TEST_F(LifecycleTest, FixedStepsFollowScaledTime) {
    Make("a");
    GetScene().GetTime().fixedDeltaTime = 0.02f;
    auto countFixed = [&] { return std::count(gEvents.begin(), gEvents.end(), "a.fixed"); };
    Frames(10, 0.01f); // 0.1 s of game time = 5 steps
    EXPECT_EQ(countFixed(), 5);
    gEvents.clear();
    GetScene().GetTime().timeScale = 0.5f;
    Frames(10, 0.01f); // 0.05 s of game time (2 steps; the half step carries over)
    EXPECT_EQ(countFixed(), 2);
    // deltaTime is the scaled value: 0.01 s at half speed is 0.005 s.
    EXPECT_NEAR(GetScene().GetTime().deltaTime, 0.005f, 1e-7f);
}

TEST_F(LifecycleTest, FrameDeltaIsClamped) {
    // Five seconds are cut to a third of a second. The frame count is -1 before any frame, so the
    // first one leaves it at 0.
    GetScene().RunFrame(5.f);
    EXPECT_FLOAT_EQ(GetScene().GetTime().unscaledDeltaTime, 1.f / 3.f);
    EXPECT_EQ(GetScene().GetTime().frameCount, 0);
}

TEST_F(LifecycleTest, ReferenceReadsNoneAfterDestroyOnly) {
    Recorder& a = Make("a");
    // References typed as the base and as the class itself must both go empty when the one
    // behaviour dies.
    Ref<Behaviour> asBase(&a);
    Ref<Recorder> typed(&a);
    GetScene().Destroy(&a.Owner());
    EXPECT_TRUE(typed); // until the end of the frame
    Frames(1);
    EXPECT_FALSE(typed);
    EXPECT_FALSE(asBase);
    EXPECT_EQ(typed.Get(), nullptr);
    // A new object in the reused slot is not mistaken for the old one.
    Recorder& b = Make("b");
    EXPECT_FALSE(typed);
    EXPECT_EQ(Ref<Recorder>(&b).Get(), &b);
}

TEST_F(LifecycleTest, FindReturnsFirstActiveInCreationOrder) {
    Recorder& a = Make("a");
    Recorder& b = Make("b");
    EXPECT_EQ(GetScene().Find<Recorder>(), &a);
    // An inactive object is skipped by type and by name alike, so b becomes the first match and
    // "a" is not found.
    a.Owner().SetActive(false);
    EXPECT_EQ(GetScene().Find<Recorder>(), &b);
    EXPECT_EQ(GetScene().FindAll<Recorder>().size(), 1u);
    EXPECT_EQ(GetScene().FindObject("b"), &b.Owner());
    EXPECT_EQ(GetScene().FindObject("a"), nullptr);
}

TEST_F(LifecycleTest, BehaviourLookupsBelowAndAbove) {
    SceneObject& root = GetScene().CreateObject("root");
    SceneObject& mid = GetScene().CreateObject("mid", &root);
    SceneObject& leaf = GetScene().CreateObject("leaf", &mid);
    Quiet* q = leaf.AddBehaviour<Quiet>();
    Recorder* r = root.AddBehaviour<Recorder>();
    EXPECT_EQ(root.GetBehaviourInChildren<Quiet>(), q);
    EXPECT_EQ(leaf.GetBehaviourInParent<Recorder>(), r);
    // leaf's own flag is untouched, but an inactive ancestor hides it from the default search.
    // Passing true includes it, and the transform path lookup ignores activity.
    mid.SetActive(false);
    EXPECT_EQ(root.GetBehaviourInChildren<Quiet>(), nullptr);
    EXPECT_EQ(root.GetBehaviourInChildren<Quiet>(true), q);
    EXPECT_EQ(root.GetTransform().Find("mid/leaf"), &leaf.GetTransform());
}

} // namespace
} // namespace kb

namespace kb {
namespace {

class ChildCounter : public Behaviour {
public:
    static constexpr const char* kTypeName = "ChildCounter";
    // Starts at a value the test never expects, so a hook that did not run cannot pass for a
    // count.
    size_t seenAtCreate = 99;
    void OnCreate() override { seenAtCreate = Owner().GetBehavioursInChildren<Quiet>().size(); }
};

TEST(LifecycleOrder, ARootWakingSeesItsChildrenActive) {
    Scene scene;
    SceneObject& root = scene.CreateObject("root");
    // Holds create back until the children exist. Waking the root must mark the whole subtree
    // active before any create hook runs; otherwise the search in OnCreate would miss the two
    // Quiet children.
    root.SetActive(false);
    ChildCounter* counter = root.AddBehaviour<ChildCounter>();
    scene.CreateObject("a", &root).AddBehaviour<Quiet>();
    scene.CreateObject("b", &root).AddBehaviour<Quiet>();
    root.SetActive(true);
    EXPECT_EQ(counter->seenAtCreate, 2u);
}

} // namespace
} // namespace kb
