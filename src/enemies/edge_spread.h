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

/// An area of the screen the arrows keep off: pixels, min and max corners.
struct ScreenBox {
    Vec2 min;
    Vec2 max;
    bool Contains(Vec2 p) const { return p.x > min.x && p.x < max.x && p.y > min.y && p.y < max.y; }
};

/// Moves each of `points` (on the border of `rect`) that lies in one of
/// `boxes` along the border, the shorter way, to the nearest place outside
/// all of them; a point with no such place stays.
void KeepOffBoxes(std::vector<Vec2>& points, const EdgeRect& rect, const std::vector<ScreenBox>& boxes);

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
