// The progress bar of a winding shipped level, fed along the level's way:
// level 11 climbs a shaft at the right, goes back left along the first floor,
// climbs at the left and runs right again to a finish above the start, so a
// bar measured as the crow flies would read under a third full at the left
// end of the first floor, where more than half the way lies behind.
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
    const std::unique_ptr<GameSession> session = test::StartShippedLevel(11, error);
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
        if (backLeft < 0.f && hips && hips->Position().x < -1.f && hips->Position().y > 7.f) backLeft = share();
    }
    EXPECT_GT(backLeft, 0.4f) << "the climb at the right and the first floor lie behind";
    EXPECT_LT(backLeft, 0.75f) << "the climb at the left and the top floor lie ahead";
    EXPECT_GT(last, 0.98f) << "full at the finish, but for the finish's own half width";
}

} // namespace
} // namespace kb
