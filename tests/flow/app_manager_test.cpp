// The start-up object against the run's real social platform: its answer
// to the initialisation, given on a later frame, activates the app or logs
// the game's one failure line.
#include "engine/core/scene.h"
#include "engine/platform/scoped_env.h"
#include "flow/app_manager.h"
#include "game_test_context.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kb {
namespace {

std::vector<std::string> SocialEvents(const test::GameTestContext& ctx) {
    std::vector<std::string> events;
    for (const auto& e : ctx.Events())
        if (e["type"] == "social") events.push_back(e["event"]);
    return events;
}

struct SocialCase {
    const char* name;
    std::optional<std::string> failSetting;   ///< KICKBACK_SOCIAL_FAIL for the run
    std::vector<std::string> events;
    bool failureLine;
};

class AppManagerSocial : public ::testing::TestWithParam<SocialCase> {};

TEST_P(AppManagerSocial, TheAnswerOnALaterFrameActivatesOrLogsTheFailure) {
    const SocialCase& c = GetParam();
    ScopedEnv fail("KICKBACK_SOCIAL_FAIL", c.failSetting);
    test::GameTestContext ctx;
    SceneObject& boot = ctx.GetScene().CreateObject("Loading");
    boot.AddBehaviour<AppManager>()->_loadingScreenTime = 100.f;   // stays on the loading screen
    ctx.Frames(1);   // start: initialisation asked for, no answer yet
    EXPECT_EQ(SocialEvents(ctx), std::vector<std::string>{"initialize"}) << c.name;
    ctx.Frames(2);
    EXPECT_EQ(SocialEvents(ctx), c.events) << c.name;
    EXPECT_EQ(ctx.Logged(AppManager::kSocialFailureLine), c.failureLine) << c.name;
    EXPECT_FALSE(ctx.Logged("social platform: app activation asked for before initialisation; ignored")) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Answers, AppManagerSocial,
    ::testing::Values(SocialCase{"initialised", std::nullopt, {"initialize", "initialized", "activate_app"}, false},
                      SocialCase{"failed", "1", {"initialize", "init_failed"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kb
