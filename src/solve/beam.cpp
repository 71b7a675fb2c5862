/*
 * Picks the next states of a search in three stages: one candidate per cell, a sort that puts new
 * cells first, and a cut at the given width. The cells picked are remembered in reached_, so each
 * call's result depends on the calls before it until Clear.
 */
#include "solve/beam.h"

#include <algorithm>
#include <cmath>

namespace kb {

// Floor keeps cells equal in size across zero: -0.5 falls in cell -1 and 0.5 in cell 0, where
// truncation would merge them.
std::pair<int, int> Beam::CellOf(const BeamCandidate& c) {
    return {int(std::floor(c.x / kCell)), int(std::floor(c.y / kCell))};
}

std::vector<int> Beam::Select(const std::vector<BeamCandidate>& candidates, int width) {
    // The earliest candidate in each cell speaks for it.
    std::map<std::pair<int, int>, int> best;
    for (int i = 0; i < int(candidates.size()); ++i) {
        auto [it, added] = best.emplace(CellOf(candidates[size_t(i)]), i);
        const BeamCandidate& c = candidates[size_t(i)];
        const BeamCandidate& held = candidates[size_t(it->second)];
        // On the same frame the one closer to the finish wins; on a full tie the lower index
        // stays.
        if (!added && (c.frame < held.frame || (c.frame == held.frame && c.distance < held.distance))) it->second = i;
    }
    struct Pick {
        int index;
        bool fresh;
    };
    std::vector<Pick> picks;
    for (const auto& [cell, i] : best) {
        const auto known = reached_.find(cell);
        // With a cell first reached at frame 100, a candidate at frame 70 counts as fresh and one
        // at 71 does not.
        picks.push_back({i, known == reached_.end() || candidates[size_t(i)].frame + kEarlier <= known->second});
    }
    std::sort(picks.begin(), picks.end(), [&](const Pick& a, const Pick& b) {
        if (a.fresh != b.fresh) return a.fresh;
        const BeamCandidate &ca = candidates[size_t(a.index)], &cb = candidates[size_t(b.index)];
        if (ca.distance != cb.distance) return ca.distance < cb.distance;
        if (ca.frame != cb.frame) return ca.frame < cb.frame;
        // The index settles full ties, so the order is the same on every run.
        return a.index < b.index;
    });
    std::vector<int> out;
    // Cells cut off by the width are not recorded, so they can still count as new in a later call.
    for (const Pick& p : picks) {
        if (int(out.size()) >= width) break;
        out.push_back(p.index);
        const BeamCandidate& c = candidates[size_t(p.index)];
        auto [it, added] = reached_.emplace(CellOf(c), c.frame);
        if (!added) it->second = std::min(it->second, c.frame);
    }
    return out;
}

} // namespace kb
