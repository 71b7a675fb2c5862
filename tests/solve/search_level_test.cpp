#include "solve/search_level.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// A tall level puts its start far below its finish: the level's own lowest
// safe height, not the distance under the finish, says when a state has
// left the level.
TEST(SearchLevel, AStateHasFallenOutOnlyBelowTheLevelsLowestSafeHeight) {
    struct Case {
        const char* what;
        bool hasFallLimit;
        float hipsY;
        bool fallenOut;
    };
    const Case cases[] = {
        {"a tower's start, 40 m under its finish", true, 1.f, false},
        {"just above the lowest safe height", true, -4.9f, false},
        {"below the lowest safe height", true, -5.1f, true},
        {"no fall limit: 40 m under the finish", false, 1.f, true},
        {"no fall limit: 20 m under the finish", false, 21.f, false},
    };
    for (const Case& c : cases) {
        LevelStatus s;
        s.hasHips = s.hasFinish = true;
        s.finish = Vec3(3.f, 41.f, 0.f);
        s.hips = Vec3(0.f, c.hipsY, 0.f);
        s.hasFallLimit = c.hasFallLimit;
        s.lowestSafeHeight = -5.f;
        EXPECT_EQ(SearchLevel::FallenOut(s), c.fallenOut) << c.what;
    }
}

} // namespace
} // namespace kb
