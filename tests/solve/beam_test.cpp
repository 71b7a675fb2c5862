// The solver's beam: one state per cell of the play plane, the earliest
// there; cells not reached before go first, and among them the closest to
// the finish; a known cell counts as new again when reached clearly sooner.
#include "solve/beam.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(BeamTest, KeepsTheEarliestStateOfACellAndRanksByDistance) {
    Beam beam;
    const std::vector<BeamCandidate> c{
        {300, 0.2f, 0.2f, 9.f}, // cell (0, 0), later
        {200, 0.7f, 0.4f, 9.5f}, // cell (0, 0), earlier: speaks for it
        {250, 3.5f, 1.2f, 4.f},  // cell (3, 1), closest
        {250, -2.5f, 0.5f, 12.f},
    };
    EXPECT_EQ(beam.Select(c, 10), (std::vector<int>{2, 1, 3}));
    EXPECT_EQ(beam.CellsReached(), 3u);
}

TEST(BeamTest, NewCellsGoBeforeCloserOnesReachedBefore) {
    Beam beam;
    beam.Select({{100, 0.5f, 0.5f, 2.f}}, 1);
    // Cell (0, 0) again, a little later and closer; a far cell never reached.
    EXPECT_EQ(beam.Select({{110, 0.5f, 0.5f, 1.f}, {120, 8.5f, 0.5f, 20.f}}, 2), (std::vector<int>{1, 0}));
    // Cell (0, 0) reached clearly sooner than before is new again and goes
    // before the closer cell (8, 0), reached only a little sooner.
    EXPECT_EQ(beam.Select({{120 - Beam::kEarlier + 1, 8.5f, 0.5f, 0.5f}, {100 - Beam::kEarlier, 0.5f, 0.5f, 1.5f}}, 1),
              (std::vector<int>{1}));
}

TEST(BeamTest, ClearForgetsTheCells) {
    Beam beam;
    beam.Select({{100, 0.5f, 0.5f, 2.f}, {100, 4.5f, 0.5f, 3.f}}, 5);
    beam.Clear();
    EXPECT_EQ(beam.CellsReached(), 0u);
    EXPECT_EQ(beam.Select({{150, 0.5f, 0.5f, 2.f}, {100, 9.5f, 0.5f, 3.f}}, 1), (std::vector<int>{0}));
}

} // namespace
} // namespace kb
