#pragma once
// Keeps arrows on the border of a rectangle from covering one another:
// points on the border closer than a gap along it are pushed apart along
// the border, each crowd about where it stood, so two threats the same way
// read as two arrows.
#include "engine/math/rotation.h"

#include <vector>

namespace kb {

/// The border of the rectangle centred on `centre` with half sizes `half`.
struct EdgeRect {
    Vec2 centre;
    Vec2 half;
};

/// Keeps its working lists between calls, so spreading the arrows every
/// frame allocates nothing once they have grown.
class EdgeSpreader {
public:
    /// Moves `points` (on the border of `rect`) so that neighbours along the
    /// border are at least `gap` apart, where the border is long enough.
    void Spread(std::vector<Vec2>& points, const EdgeRect& rect, float gap);

private:
    struct Crowd {
        size_t first, count;
        float start;
    };
    std::vector<float> along_;   ///< each point's distance along the border
    std::vector<size_t> order_;  ///< the points by that distance
    std::vector<Crowd> crowds_;
};

} // namespace kb
