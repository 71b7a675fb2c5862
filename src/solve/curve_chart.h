#pragma once
// The difficulty curve of the levels as a PNG chart: a bar a level of its
// players, stacked by how each game ended (won at the bottom, then killed by
// an enemy, by a lethal surface, fallen, out of time, other), the line of
// the share that wins across the levels, the targets of a campaign (0.8 on
// the tutorials, 0.15–0.35 on the hardest levels), and under each level the
// median winner's seconds of play.
#include "solve/difficulty_curve.h"

#include <string>
#include <utility>
#include <vector>

namespace kb {

/// Draws the curves (a level's number and its curve each) and writes the
/// chart to `path`, beside it first and renamed into place; false, with one
/// error line, when it cannot be written or no font can be read.
bool WriteCurveChart(const std::string& path, const std::vector<std::pair<int, DifficultyCurve>>& levels);

} // namespace kb
