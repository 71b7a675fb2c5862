// The progress bar of a winding shipped level, fed along the level's way:
// level 7 goes out to the right, back left along the middle floor and right
// again along the top one to a finish above the start, so a bar measured as
// the crow flies would read three quarters full on the way back left.
#include "engine/ui/slider.h"
#include "player/player_movement.h"
#include "shipped_level_session.h"
#include "ui/level_progress_feed.h"
#include "ui/ui_progress.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

constexpr float kDt = test::kReplayFrameTime;

TEST(LevelProgressFeed, AWindingLevelsBarFillsAlongItsWay) {
    std::string error;
    const std::unique_ptr<GameSession> session = test::StartShippedLevel(7, error);
    ASSERT_TRUE(session) << error;
    App& app = session->GetApp();

    // The bar shows from the start tap on.
    for (int frame = 0; frame <= 130; ++frame) app.Step(kDt);
    const LevelProgressFeed* feed = app.GetScene().Find<LevelProgressFeed>();
    ASSERT_NE(feed, nullptr);
    const UIProgress* bar = feed->_progress.Get();
    ASSERT_TRUE(bar && bar->_slider);
    const Slider& slider = *bar->_slider;
    const auto share = [&] { return (bar->_needVal - slider.MinValue()) / (slider.MaxValue() - slider.MinValue()); };

    float last = share(), backLeft = -1.f;
    for (int frame = 131; frame < 2400 && share() < 1.f; ++frame) {
        app.Step(kDt);
        ASSERT_GE(share(), last) << "frame " << frame;
        last = share();
        const PlayerMovement* character = app.GetScene().Find<PlayerMovement>();
        const Transform* hips = character ? character->Hips() : nullptr;
        if (backLeft < 0.f && hips && hips->Position().x < -5.f && hips->Position().y > 10.f) backLeft = share();
    }
    EXPECT_GT(backLeft, 0.3f) << "the way out and the shaft up lie behind";
    EXPECT_LT(backLeft, 0.6f) << "the way back left and the top floor lie ahead";
    EXPECT_EQ(last, 1.f);
}

} // namespace
} // namespace kb
