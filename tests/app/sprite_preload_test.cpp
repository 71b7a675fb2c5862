// The sprites the content names are read as the game starts, not on their
// first draw: the threat arrows first show mid-level, when reading and
// decoding a file would cost the frame it happens in.
#include "shipped_level_session.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

TEST(SpritePreload, TheArrowsSpritesAreReadBeforeTheFirstFrame) {
    std::string error;
    const std::unique_ptr<GameSession> session = test::StartShippedLevel(2, error);
    ASSERT_TRUE(session) << error;
    UiSystem* ui = session->GetApp().Ui();
    ASSERT_NE(ui, nullptr);
    for (const char* sprite : {"sprites/arrow_enemy.png", "sprites/arrow_finish.png"}) {
        EXPECT_TRUE(ui->Sprites().Has(sprite)) << sprite;
        EXPECT_NE(ui->Sprites().Get(sprite), nullptr) << sprite;
    }
}

} // namespace
} // namespace kb
