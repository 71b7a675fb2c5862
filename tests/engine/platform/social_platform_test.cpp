/*
 * These tests pin down the timing of SocialPlatform: Initialize only queues a request, and a later
 * Update delivers the answer by calling the handler. The handler takes no result, so it asks
 * IsInitialized to tell success from failure. Order is checked through the "social" events in the
 * trace, which therefore has to be opened in memory before the calls under test, and refusals are
 * checked through recorded warnings.
 */
#include "engine/core/trace.h"
#include "engine/platform/social_platform.h"

#include "engine/platform/log_recorder.h"
#include "engine/platform/scoped_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace kb {
namespace {

std::vector<std::string> SocialEvents(const Trace& trace) {
    std::vector<std::string> events;
    for (const auto& event : trace.Events())
        if (event["type"] == "social") events.push_back(event["event"]);
    return events;
}

// A handler that counts its calls and activates the app once initialised
// (the game's own handler is tested with AppManager).
std::function<void()> ActivatingHandler(SocialPlatform& social, int* calls) {
    // The platform is captured by reference and the counter by pointer, so both must outlive any
    // Update that can still call this handler.
    return [&social, calls] {
        ++*calls;
        // Without this check the failing case would call ActivateApp too early and log a warning,
        // breaking the test that expects no problems there.
        if (social.IsInitialized()) social.ActivateApp();
    };
}

TEST(SocialPlatform, TheAnswerComesOnALaterUpdateNeverInline) {
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    SocialPlatform social(trace, SocialPlatformOptions{});
    int calls = 0;
    social.Initialize(ActivatingHandler(social, &calls));
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(social.IsInitialized());

    social.Update();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(social.IsInitialized());
    // A second Update with nothing pending must not call the handler again.
    social.Update();
    EXPECT_EQ(calls, 1);

    EXPECT_EQ(SocialEvents(trace), (std::vector<std::string>{"initialize", "initialized", "activate_app"}));
    EXPECT_EQ(log.Problems(), 0u);
    const auto debug = log.Lines(LogLevel::Debug);
    EXPECT_NE(std::find(debug.begin(), debug.end(), "social platform: app activated"), debug.end());
    EXPECT_TRUE(log.Lines(LogLevel::Info).empty()) << "a healthy start prints nothing at the default level";
}

TEST(SocialPlatform, AFailingInitialisationReachesTheHandlerAsNotInitialised) {
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    SocialPlatform social(trace, SocialPlatformOptions{.failInitialization = true});
    int calls = 0;
    social.Initialize(ActivatingHandler(social, &calls));
    EXPECT_EQ(calls, 0);
    social.Update();
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(social.IsInitialized());
    // The failure is the handler's to report: the SDK adds no line of its own.
    EXPECT_EQ(log.Problems(), 0u);
    EXPECT_EQ(SocialEvents(trace), (std::vector<std::string>{"initialize", "init_failed"}));
}

TEST(SocialPlatform, TheFailureSettingComesFromTheEnvironment) {
    struct Case {
        std::optional<std::string> value;
        bool fails;
    };
    // Unset, empty and "0" leave the failure off. "yes" is included to show that "1" is not the
    // only value that turns it on.
    for (const Case& c : {Case{std::nullopt, false}, Case{"", false}, Case{"0", false}, Case{"1", true},
                          Case{"yes", true}}) {
        ScopedEnv env("KICKBACK_SOCIAL_FAIL", c.value);
        EXPECT_EQ(SocialPlatformOptions::FromEnvironment().failInitialization, c.fails) << c.value.value_or("unset");
    }
    ScopedEnv env("KICKBACK_SOCIAL_FAIL", "1");
    Trace trace;
    // The constructor without options takes them from the environment, so the variable has to be
    // set before this line.
    SocialPlatform social(trace);
    social.Initialize({});
    social.Update();
    EXPECT_FALSE(social.IsInitialized());
}

TEST(SocialPlatform, ActivationBeforeInitialisationIsRefused) {
    Trace trace;
    trace.OpenMemory();
    LogRecorder log;
    SocialPlatform social(trace, SocialPlatformOptions{});
    social.ActivateApp();
    social.Initialize({}); // an empty handler is allowed
    social.ActivateApp();  // still answering
    // One warning comes from the call before Initialize and one from the call while the answer is
    // pending. Neither leaves an event, so the trace below holds a single "activate_app".
    EXPECT_EQ(log.Lines(LogLevel::Warning).size(), 2u);
    social.Update();
    social.ActivateApp();
    EXPECT_EQ(SocialEvents(trace), (std::vector<std::string>{"initialize", "initialized", "activate_app"}));
}

TEST(SocialPlatform, EveryInitialiseGetsItsOwnAnswerOnTheFollowingUpdate) {
    Trace trace;
    SocialPlatform social(trace, SocialPlatformOptions{});
    std::vector<std::string> answers;
    // This handler queues another request while Update is delivering answers. That request must
    // wait for the next Update, even though "second" is still delivered in the current one;
    // otherwise a handler that retries at once could keep a single Update running forever.
    social.Initialize([&] {
        answers.push_back("first");
        social.Initialize([&] { answers.push_back("from the handler"); });
    });
    social.Initialize([&] { answers.push_back("second"); });
    social.Update();
    EXPECT_EQ(answers, (std::vector<std::string>{"first", "second"}));
    social.Update();
    EXPECT_EQ(answers, (std::vector<std::string>{"first", "second", "from the handler"}));
}

} // namespace
} // namespace kb
