/*
 * Runs the whole application without a window and checks what its parts do across frames. Tests
 * either step frames by hand or let Run count them, and frame numbers start at 0.
 */
#include "engine/anim/scale_tween.h"
#include "engine/app/app.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace kb {
namespace {

// Pass a file path when progress must outlive one App; the other tests keep the default.
AppOptions Headless(std::string save = ":memory:") {
    AppOptions o;
    o.headless = true;
    o.savePath = std::move(save);
    o.dt = 0.02f;
    return o;
}

TEST(AppTest, SaveOptionChoosesTheStoreFile) {
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "app_save_test";
    // Clears leftovers, or coins saved by an earlier run could satisfy the check.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    {
        App app(Headless((dir / "p.db").string()));
        app.Progress().SetInt("Coins", 12);
    }
    App again(Headless((dir / "p.db").string()));
    EXPECT_EQ(again.Progress().GetInt("Coins", 0), 12);
    EXPECT_TRUE(std::filesystem::exists(dir / "p.db"));
}

TEST(AppTest, SocialAnswerArrivesAtTheStartOfTheNextFrame) {
    App app(Headless());
    app.GetTrace().OpenMemory();
    int64_t answeredIn = -1;
    app.Step(0.02f);
    app.Social().Initialize([&] { answeredIn = app.GetScene().GetTime().frameCount; });
    // The callback must not run inside Initialize; it waits for the second step, which is frame 1.
    EXPECT_EQ(answeredIn, -1);
    app.Step(0.02f);
    EXPECT_EQ(answeredIn, 1);
}

TEST(AppTest, RunStopsAtTheFrameLimit) {
    AppOptions o = Headless();
    o.frames = 7;
    App app(o);
    EXPECT_EQ(app.Run(), 0);
    // Seven frames are numbered 0 to 6.
    EXPECT_EQ(app.GetScene().GetTime().frameCount, 6);
}

TEST(AppTest, TheRunAnimatesItsScene) {
    App app(Headless());
    SceneObject& o = app.GetScene().CreateObject("pulse");
    ASSERT_TRUE(ScaleTween::Start(o.GetTransform(), 1.f, 2.f, 0.1f));
    // 0.2 s in total, twice the tween's duration.
    for (int i = 0; i < 10; ++i) app.Step(0.02f);
    EXPECT_FLOAT_EQ(o.GetTransform().LocalScale().x, 2.f);
}

} // namespace
} // namespace kb
