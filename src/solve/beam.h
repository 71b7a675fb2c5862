#pragma once
// The solver's choice of which states to go on from: a beam of the most
// promising candidates, kept spread over the level. Every candidate falls
// in a cell of the play plane (a metre square around its hips); a cell is
// new until a state has reached it, and reached late when an earlier one
// has. The beam takes new cells before old ones and, among those, the
// closest to the finish; one state per cell, the earliest there. So the
// search keeps pushing into places it has not been instead of crowding
// against the nearest wall.
#include <cstddef>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

namespace kb {

struct BeamCandidate {
    int64_t frame = 0;      ///< when it got there
    float x = 0.f, y = 0.f; ///< hips in the play plane
    float distance = 0.f;   ///< to the finish
};

class Beam {
public:
    /// Metres per cell side, and how many frames earlier a state must reach
    /// a known cell to count as new there.
    static constexpr float kCell = 1.f;
    static constexpr int64_t kEarlier = 30;

    /// Indices of at most `width` candidates to go on from, best first;
    /// their cells are recorded as reached.
    std::vector<int> Select(const std::vector<BeamCandidate>& candidates, int width);
    /// Forgets every cell (a fresh start of the search).
    void Clear() { reached_.clear(); }
    size_t CellsReached() const { return reached_.size(); }

private:
    static std::pair<int, int> CellOf(const BeamCandidate& c);
    std::map<std::pair<int, int>, int64_t> reached_; ///< earliest frame in each cell
};

} // namespace kb
