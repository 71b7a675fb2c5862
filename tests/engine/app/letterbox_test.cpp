/*
 * Checks how a fixed 540x960 game screen is fitted into a window of another shape, and how points
 * travel between the two. Window points count y down from the top, game pixels count y up from the
 * bottom, so each mapping removes the bar, scales and flips. The same box also gives the viewport
 * in drawable pixels, which may be denser than window points.
 */
#include "engine/app/letterbox.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(Letterbox, FitsThePortraitScreenCentredWithBars) {
    struct Case {
        int windowWidth, windowHeight;
        int x, y, width, height;
    };
    // The tighter axis sets the scale. For 1920x1080 that is 1080 / 960 = 1.125, so the width is
    // 607.5, rounded to 608, and the left bar is (1920 - 608) / 2 = 656.
    for (Case c : {Case{540, 960, 0, 0, 540, 960}, Case{1080, 960, 270, 0, 540, 960}, Case{540, 1200, 0, 120, 540, 960},
                   Case{1080, 1920, 0, 0, 1080, 1920}, Case{1920, 1080, 656, 0, 608, 1080}, Case{270, 2000, 0, 760, 270, 480}}) {
        Letterbox box(540, 960, c.windowWidth, c.windowHeight);
        EXPECT_EQ(box.X(), c.x) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.Y(), c.y) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.Width(), c.width) << c.windowWidth << "x" << c.windowHeight;
        EXPECT_EQ(box.Height(), c.height) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(Letterbox, MapsWindowPointsToGamePixelsFromTheBottomLeft) {
    Letterbox box(540, 960, 1080, 960);   // bars of 270 on each side
    struct Case {
        Vec2 window, game;
    };
    // For the last case x is 405 - 270 = 135, and y is flipped to 960 - 720 = 240.
    for (Case c : {Case{{270, 0}, {0, 960}}, Case{{540, 480}, {270, 480}}, Case{{810, 960}, {540, 0}}, Case{{405, 720}, {135, 240}}}) {
        Vec2 g = box.ToGame(c.window);
        EXPECT_NEAR(g.x, c.game.x, 1e-3f);
        EXPECT_NEAR(g.y, c.game.y, 1e-3f);
    }
    Letterbox scaled(540, 960, 1080, 1920);   // twice the size, no bars
    EXPECT_EQ(scaled.ToGame(Vec2(1080, 0)), Vec2(540, 960));
}

TEST(Letterbox, PointsOnTheBarsAreOutsideAndClampToTheEdge) {
    Letterbox box(540, 960, 1080, 960);
    EXPECT_FALSE(box.Contains(Vec2(100, 480)));
    // The right edge is exclusive: the box covers x from 270 up to, but not including, 270 + 540 =
    // 810.
    EXPECT_FALSE(box.Contains(Vec2(810, 480)));
    EXPECT_TRUE(box.Contains(Vec2(809, 480)));
    EXPECT_LT(box.ToGame(Vec2(100, 480)).x, 0.f);
    EXPECT_EQ(box.ToGameClamped(Vec2(100, 480)), Vec2(0, 480));
    EXPECT_EQ(box.ToGameClamped(Vec2(1000, -50)), Vec2(540, 960));
}

TEST(Letterbox, ViewportFollowsADrawableWithMorePixelsThanPoints) {
    Letterbox box(540, 960, 540, 1200);   // bars of 120 points above and below
    EXPECT_EQ(box.DrawableViewport(540, 1200), glm::ivec4(0, 120, 540, 960));
    EXPECT_EQ(box.DrawableViewport(1080, 2400), glm::ivec4(0, 240, 1080, 1920));
}

TEST(Letterbox, DegenerateSizesStayUsable) {
    // A window can report a size of zero; the box keeps at least one pixel each way so that
    // mapping a point never divides by zero.
    Letterbox box(540, 960, 0, 0);
    EXPECT_GE(box.Width(), 1);
    EXPECT_GE(box.Height(), 1);
    Vec2 g = box.ToGame(Vec2(0.f));
    EXPECT_TRUE(std::isfinite(g.x) && std::isfinite(g.y));
}

} // namespace
} // namespace kb
