// A frame runs a bounded number of physics steps: a tiny fixed step slows
// the game instead of hanging it, and the dropped steps are logged.
#include "engine/core/behaviour.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kb {
namespace {

class StepCounter final : public Behaviour {
public:
    static constexpr const char* kTypeName = "StepCounter";
    static void Declare(Declaration<StepCounter>&) {}
    void OnFixedStep() override { ++steps; }
    int steps = 0;
};

TEST(FixedStepCap, AFrameRunsAtMostItsStepsAndLogsTheDrop) {
    struct Case {
        float fixedStep, frame;
        int steps;      // run in the frame
        bool dropped;   // a line says steps were dropped
    };
    const Case cases[] = {
        {0.02f, 1.f / 60.f, 0, false},  // not yet due
        {0.02f, 1.f / 3.f, 16, false},  // the longest frame at the usual step
        {0.001f, 1.f / 60.f, 16, false},
        {0.001f, 1.f / 3.f, 25, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fixedStep);
        std::vector<std::string> warnings;
        ScopedLogSink sink([&](LogLevel level, std::string_view text) {
            if (level == LogLevel::Warning) warnings.emplace_back(text);
        });
        Scene scene;
        scene.GetTime().fixedDeltaTime = c.fixedStep;
        StepCounter* counter = scene.CreateObject("Counter").AddBehaviour<StepCounter>();
        scene.RunFrame(0.f); // starts the behaviour
        counter->steps = 0;
        scene.RunFrame(c.frame);
        EXPECT_EQ(counter->steps, c.steps);
        ASSERT_EQ(warnings.size(), c.dropped ? 1u : 0u);
        if (c.dropped) {
            EXPECT_NE(warnings[0].find("physics step(s) dropped"), std::string::npos) << warnings[0];
        }
        // The next frame starts afresh: no backlog carried over.
        counter->steps = 0;
        scene.RunFrame(0.f);
        EXPECT_EQ(counter->steps, 0);
    }
}

} // namespace
} // namespace kb
