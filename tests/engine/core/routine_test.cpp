/*
 * Checks routines that wait for frames, time or physics steps, calls delayed by method name, and
 * declared methods called with a value. Stepper marks a pass before each wait and one after the
 * last, so a routine with n waits that runs to its end leaves n + 1 entries. The tests start a
 * routine or queue a call, run frames, and compare the recorded passes or calls with what was due.
 * RunningCount and PendingCount then show whether anything is still queued.
 */
#include "engine/core/log.h"
#include "engine/core/scene.h"

#include "scene_test_context.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kb {
namespace {

// Steps through a script of waits, recording the frame and time of each pass.
class Stepper : public Behaviour {
public:
    static constexpr const char* kTypeName = "Stepper";
    // The clock as the routine saw it; frame is -1 for a pass made before the first frame.
    struct Pass {
        int64_t frame;
        double time;
    };
    std::vector<Pass> passes;
    std::shared_ptr<int> alive; // expires when the routine's frame is destroyed

    Routine WaitFrames(int n) {
        // guard is a local of the coroutine, so it lives in the coroutine's frame. Once a test
        // resets alive, guard is the sole owner, and a weak_ptr to it expires exactly when that
        // frame is destroyed.
        auto guard = alive = std::make_shared<int>(0);
        for (int i = 0; i < n; ++i) {
            Mark();
            co_await NextFrame{};
        }
        Mark();
    }
    Routine WaitSeconds(float s, int times) {
        auto guard = alive = std::make_shared<int>(0);
        for (int i = 0; i < times; ++i) {
            Mark();
            co_await Seconds{s};
        }
        Mark();
    }
    Routine WaitFixed(int n) {
        for (int i = 0; i < n; ++i) {
            Mark();
            co_await NextFixedStep{};
        }
        Mark();
    }
    void Mark() { passes.push_back({GetTime().frameCount, GetTime().time}); }
};

class RoutineTest : public ::testing::Test, public test::SceneTestContext {
protected:
    // Frames() advances 0.1 s at a time here, so waits given in tenths of a second translate
    // directly into frames.
    RoutineTest() : SceneTestContext(0.1f) {}
    Stepper& Make() { return *GetScene().CreateObject("s").AddBehaviour<Stepper>(); }
};

TEST_F(RoutineTest, FirstPassRunsInsideStart) {
    Stepper& s = Make();
    s.StartRoutine(s.WaitFrames(2));
    // The body runs up to its first wait within StartRoutine; no frame is needed for the first
    // mark.
    ASSERT_EQ(s.passes.size(), 1u);
    EXPECT_EQ(s.passes[0].frame, -1); // before any frame ran
}

TEST_F(RoutineTest, NextFrameResumesOncePerFrame) {
    Stepper& s = Make();
    // Brings the count to frame 0, where the first pass is made. The three waits then end in
    // frames 1, 2 and 3, and the last two of the five frames find nothing to resume.
    Frames(1);
    s.StartRoutine(s.WaitFrames(3));
    Frames(5);
    ASSERT_EQ(s.passes.size(), 4u);
    EXPECT_EQ(s.passes[1].frame, 1);
    EXPECT_EQ(s.passes[2].frame, 2);
    EXPECT_EQ(s.passes[3].frame, 3);
    EXPECT_EQ(GetScene().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, SecondsCountScaledTime) {
    struct Case {
        float timeScale;
        int framesToWake; // at 0.1 s real per frame, waiting 0.3 s of game time
    };
    for (Case c : {Case{1.f, 3}, Case{0.5f, 6}}) {
        // A fresh scene for each case, so neither the clock nor the time scale carries over.
        Scene local;
        Stepper& s = *local.CreateObject("s").AddBehaviour<Stepper>();
        local.GetTime().timeScale = c.timeScale;
        s.StartRoutine(s.WaitSeconds(0.3f, 1));
        int frames = 0;
        // At half speed a frame adds 0.05 s, so 0.3 s takes six frames instead of three. The limit
        // of 100 turns a routine that never wakes into a failed check rather than a hang.
        while (s.passes.size() < 2 && frames < 100) {
            local.RunFrame(0.1f);
            ++frames;
        }
        EXPECT_EQ(frames, c.framesToWake) << "time scale " << c.timeScale;
    }
}

TEST_F(RoutineTest, ZeroSecondsStillWaitsAFrame) {
    Stepper& s = Make();
    s.StartRoutine(s.WaitSeconds(0.f, 1));
    // A wait of zero still suspends: the second pass is missing until a frame has run.
    EXPECT_EQ(s.passes.size(), 1u);
    Frames(1);
    EXPECT_EQ(s.passes.size(), 2u);
}

TEST_F(RoutineTest, NextFixedStepResumesAfterEachPhysicsStep) {
    Stepper& s = Make();
    s.StartRoutine(s.WaitFixed(3));
    GetScene().RunFrame(0.06f); // three 0.02 s steps in one frame
    // One pass at the start and one after each of the three steps. All the resumed ones belong to
    // frame 0, as the count has already moved on from -1 when the steps run.
    ASSERT_EQ(s.passes.size(), 4u);
    EXPECT_EQ(s.passes[3].frame, 0);
}

TEST_F(RoutineTest, DeactivationEndsRoutineForGood) {
    Stepper& s = Make();
    s.StartRoutine(s.WaitFrames(10));
    std::weak_ptr<int> frame = s.alive;
    // Drops the behaviour's share, leaving the coroutine's frame as the only owner.
    s.alive.reset();
    Frames(2);
    ASSERT_EQ(s.passes.size(), 3u);
    s.Owner().SetActive(false);
    // Checked before another frame runs, so the coroutine must be destroyed within SetActive
    // itself.
    EXPECT_TRUE(frame.expired()); // its locals went with it
    s.Owner().SetActive(true);
    Frames(3);
    // Reactivating the object neither resumes nor restarts it: the count stays at the start pass
    // plus two frames.
    EXPECT_EQ(s.passes.size(), 3u);
    EXPECT_EQ(GetScene().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DestructionEndsRoutine) {
    Stepper& s = Make();
    s.StartRoutine(s.WaitSeconds(0.1f, 10));
    std::weak_ptr<int> frame = s.alive;
    s.alive.reset();
    Frames(1);
    GetScene().Destroy(&s.Owner());
    // Destruction happens at the end of this frame. From here on s dangles, so the checks use the
    // weak_ptr and the scene's count.
    Frames(1);
    EXPECT_TRUE(frame.expired());
    Frames(3);
    EXPECT_EQ(GetScene().Routines().RunningCount(), 0u);
}

TEST_F(RoutineTest, DisablingTheBehaviourKeepsItsRoutines) {
    Stepper& s = Make();
    s.StartRoutine(s.WaitFrames(3));
    // Only the behaviour is disabled, its object stays active, so all three waits still end.
    // Deactivating the object would have ended the routine.
    s.SetEnabled(false);
    Frames(3);
    EXPECT_EQ(s.passes.size(), 4u);
}

TEST_F(RoutineTest, StartOnInactiveObjectIsRefused) {
    Stepper& s = Make();
    s.Owner().SetActive(false);
    s.StartRoutine(s.WaitFrames(1));
    // Calling WaitFrames only builds the coroutine; its body waits for StartRoutine. A refused
    // start therefore leaves no pass at all.
    EXPECT_TRUE(s.passes.empty());
    EXPECT_EQ(GetScene().Routines().RunningCount(), 0u);
}

// A routine that deactivates its own object mid-pass ends at its next wait.
class SelfStopper : public Behaviour {
public:
    static constexpr const char* kTypeName = "SelfStopper";
    int passes = 0;
    Routine Run() {
        for (;;) {
            ++passes;
            // The coroutine is running here, and only a suspended one may be destroyed, so the
            // pass carries on to the co_await below.
            if (passes == 2) Owner().SetActive(false);
            co_await NextFrame{};
        }
    }
};

TEST_F(RoutineTest, RoutineThatDeactivatesItselfEnds) {
    SelfStopper& s = *GetScene().CreateObject("x").AddBehaviour<SelfStopper>();
    s.StartRoutine(s.Run());
    Frames(1);
    // Pass 1 ran in StartRoutine and pass 2 in this frame, which deactivated the object.
    // Activating it again adds no more.
    EXPECT_EQ(s.passes, 2);
    s.Owner().SetActive(true);
    Frames(3);
    EXPECT_EQ(s.passes, 2);
    EXPECT_EQ(GetScene().Routines().RunningCount(), 0u);
}

// Invoke by declared method name.
class Caller : public Behaviour {
public:
    static constexpr const char* kTypeName = "Caller";
    std::vector<std::string> calls;
    std::vector<double> times;
    // Invoke finds methods by the names declared here, so a method left out cannot be called by
    // name.
    static void Declare(Declaration<Caller>& d) { d.Method("Ping", &Caller::Ping).Method("Pong", &Caller::Pong); }
    void Ping() { Record("Ping"); }
    void Pong() { Record("Pong"); }

private:
    void Record(const char* n) {
        calls.push_back(n);
        times.push_back(GetTime().time);
    }
};

TEST_F(RoutineTest, DelayedCallsFireInDueOrderInScaledTime) {
    Caller& c = *GetScene().CreateObject("c").AddBehaviour<Caller>();
    c.Invoke("Pong", 0.4f);
    c.Invoke("Ping", 0.2f);
    c.Invoke("Ping", 0.4f); // same due time as Pong: order of the calls decides
    Frames(2);
    EXPECT_EQ(c.calls, (std::vector<std::string>{"Ping"}));
    // Applies to calls already queued: each frame now adds 0.05 s, so the 0.2 s still missing
    // takes four frames, not two.
    GetScene().GetTime().timeScale = 0.5f;
    Frames(3); // 0.35 s of game time so far
    EXPECT_EQ(c.calls.size(), 1u);
    Frames(1); // 0.4 s
    EXPECT_EQ(c.calls, (std::vector<std::string>{"Ping", "Pong", "Ping"}));
    EXPECT_NEAR(c.times[1], 0.4, 1e-6);
}

TEST_F(RoutineTest, DelayedCallOnDestroyedBehaviourIsDropped) {
    Caller& c = *GetScene().CreateObject("c").AddBehaviour<Caller>();
    Caller& other = *GetScene().CreateObject("o").AddBehaviour<Caller>();
    c.Invoke("Ping", 0.1f);
    // c cannot be inspected once destroyed. A second caller shows that calls still fire, and the
    // pending count shows that none is left behind for c.
    other.Invoke("Ping", 0.1f);
    GetScene().Destroy(&c.Owner());
    Frames(2);
    EXPECT_EQ(other.calls.size(), 1u);
    EXPECT_EQ(GetScene().Delayed().PendingCount(), 0u);
}

TEST_F(RoutineTest, InvokeOfUnknownMethodLogsAndDoesNothing) {
    Caller& c = *GetScene().CreateObject("c").AddBehaviour<Caller>();
    std::vector<std::string> lines;
    ScopedLogSink sink([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
    c.Invoke("Nope", 0.f);
    // The complaint comes from Invoke itself, before any frame runs, and nothing is queued.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("\"Nope\""), std::string::npos);
    EXPECT_EQ(GetScene().Delayed().PendingCount(), 0u);
}

} // namespace
} // namespace kb

namespace kb {
namespace {

class Handler : public Behaviour {
public:
    static constexpr const char* kTypeName = "ArgHandler";
    std::vector<std::string> got;
    static void Declare(Declaration<Handler>& d) {
        d.Method("OnFlag", &Handler::OnFlag).Method("OnCount", &Handler::OnCount).Method("OnName", &Handler::OnName);
    }
    void OnFlag(bool v) { got.push_back(v ? "flag:on" : "flag:off"); }
    void OnCount(int n) { got.push_back("count:" + std::to_string(n)); }
    void OnName(const std::string& s) { got.push_back("name:" + s); }
};

// Each name must be declared, because the lookup result is used without a check. A call without a
// value passes the type's default, false for OnFlag, and 2.9 becomes 2 because converting to int
// cuts off the fraction.
TEST(DeclaredMethods, OneArgumentMethodsTakeTheirValueOrTheDefault) {
    Scene scene;
    Handler& h = *scene.CreateObject("h").AddBehaviour<Handler>();
    const TypeInfo& t = h.Type();
    t.FindMethod("OnFlag")->callWith(h, true);
    t.FindMethod("OnFlag")->call(h); // plain call: the default value
    t.FindMethod("OnCount")->callWith(h, 2.9f); // converted to the method's type
    t.FindMethod("OnName")->callWith(h, std::string("retry"));
    EXPECT_EQ(h.got, (std::vector<std::string>{"flag:on", "flag:off", "count:2", "name:retry"}));
    // The index differs by parameter type: the bool method has 1, the string method 4.
    EXPECT_EQ(t.FindMethod("OnFlag")->argumentIndex, 1u);
    EXPECT_EQ(t.FindMethod("OnName")->argumentIndex, 4u);
}

} // namespace
} // namespace kb
