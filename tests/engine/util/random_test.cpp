/*
 * Checks the two range draws of Random and its seeding: integers stop short of the upper bound,
 * floats can land exactly on either bound, and equal seeds replay equal draws.
 */
#include "engine/util/random.h"

#include <gtest/gtest.h>

#include <set>

namespace kb {
namespace {

TEST(Random, IntegerRangeExcludesUpperEnd) {
    Random rng(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = rng.Range(3, 6);
        ASSERT_GE(v, 3);
        ASSERT_LT(v, 6);
        seen.insert(v);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
    // An empty or reversed range gives back the first argument.
    EXPECT_EQ(rng.Range(5, 5), 5);
    EXPECT_EQ(rng.Range(5, 2), 5);
    EXPECT_EQ(rng.Range(-2, -1), -2);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random rng(11);
    float lo = 1.f, hi = 0.f;
    bool sawLow = false, sawHigh = false;
    // Stops once both exact ends have turned up; the draw limit makes a generator that misses one
    // fail instead of looping forever.
    for (int i = 0; i < 40'000'000 && !(sawLow && sawHigh); ++i) {
        float v = rng.Range(0.f, 1.f);
        ASSERT_GE(v, 0.f);
        ASSERT_LE(v, 1.f);
        lo = std::min(lo, v);
        hi = std::max(hi, v);
        sawLow |= v == 0.f;
        sawHigh |= v == 1.f;
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
    EXPECT_EQ(rng.Range(2.f, 2.f), 2.f);
}

TEST(Random, SameSeedSameSequence) {
    Random a(42), b(42);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

} // namespace
} // namespace kb
