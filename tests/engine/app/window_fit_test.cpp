/*
 * Checks window placement against rectangles worked out by hand: FitWindow chooses a size and
 * place within a usable area, and FitsInside judges a given place. Every fitted result also goes
 * through FitsInside, so the two must agree about borders.
 */
#include "engine/app/window_fit.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(WindowFit, AWindowThatDoesNotFitBecomesTheLargestOfItsShapeThatDoes) {
    struct Case {
        const char* what;
        int width, height;
        WindowRect usable;
        WindowBorders borders;
        WindowRect expected;
    };
    // Expected rectangles exclude the frame. With the panel, 736 - 30 - 2 leaves a height of 704,
    // the width is 704 * 540 / 960 = 396, and the top is 32 + 30 = 62.
    const Case cases[] = {
        {"fits: as asked, centred", 540, 960, {0, 0, 1920, 1080}, {}, {690, 60, 540, 960}},
        {"a 768-pixel laptop", 540, 960, {0, 0, 1366, 768}, {}, {467, 0, 432, 768}},
        {"a panel on top and a frame", 540, 960, {0, 32, 1366, 736}, {30, 2, 2, 2}, {485, 62, 396, 704}},
        {"a second display to the right", 540, 960, {1920, 0, 800, 600}, {}, {2151, 0, 337, 600}},
        {"landscape, narrow display", 1280, 720, {0, 0, 1024, 768}, {}, {0, 96, 1024, 576}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const WindowRect r = FitWindow(c.width, c.height, c.usable, c.borders);
        EXPECT_EQ(r, c.expected) << r.x << "," << r.y << " " << r.width << "x" << r.height;
        EXPECT_TRUE(FitsInside(r, c.usable, c.borders));
    }
}

TEST(WindowFit, ARememberedPlaceFitsOnlyWhollyInside) {
    const WindowRect usable{0, 0, 1366, 768};
    EXPECT_TRUE(FitsInside({100, 0, 432, 768}, usable));
    EXPECT_FALSE(FitsInside({100, 0, 540, 960}, usable)) << "taller than the screen";
    EXPECT_FALSE(FitsInside({1000, 0, 432, 768}, usable)) << "off its right edge";
    EXPECT_FALSE(FitsInside({100, 0, 432, 768}, usable, {30, 0, 0, 0})) << "its title bar above the screen";
    // A window without a size is refused, although its corner is on the screen.
    EXPECT_FALSE(FitsInside({100, 0, 0, 0}, usable));
}

} // namespace
} // namespace kb
