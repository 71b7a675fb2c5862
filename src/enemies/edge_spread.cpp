/*
 * Converts places on a rectangle's border to a single distance along it and back, so that moving
 * points becomes arithmetic on a line. Spread sorts the points by that distance and lays crowded
 * ones out at the gap; KeepOffBoxes walks a covered point along the border until it is free. Both
 * change the caller's points in place and keep their order in the list.
 */
#include "enemies/edge_spread.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace kb {
namespace {

// The border measured anticlockwise from the bottom-left corner: bottom,
// right, top, left.
float Perimeter(const EdgeRect& r) { return 4.f * (r.half.x + r.half.y); }

float ToBorder(Vec2 p, const EdgeRect& r) {
    const Vec2 d = p - r.centre;
    const float w = 2.f * r.half.x, h = 2.f * r.half.y;
    // Which side the point is nearest decides how it is measured.
    const float toBottom = std::abs(d.y + r.half.y), toRight = std::abs(d.x - r.half.x);
    const float toTop = std::abs(d.y - r.half.y), toLeft = std::abs(d.x + r.half.x);
    const float nearest = std::min({toBottom, toRight, toTop, toLeft});
    // At a corner two sides tie and the order of these tests decides: the bottom-left corner is 0
    // by the bottom, not a full perimeter by the left.
    if (nearest == toBottom) return d.x + r.half.x;
    if (nearest == toRight) return w + d.y + r.half.y;
    if (nearest == toTop) return w + h + r.half.x - d.x;
    return 2.f * w + h + r.half.y - d.y;
}

Vec2 FromBorder(float t, const EdgeRect& r) {
    const float w = 2.f * r.half.x, h = 2.f * r.half.y;
    const float p = Perimeter(r);
    // Wraps in both directions: with a perimeter of 540, -10 becomes 530.
    t = std::fmod(std::fmod(t, p) + p, p);
    const Vec2 bottomLeft = r.centre - r.half;
    if (t < w) return bottomLeft + Vec2(t, 0.f);
    if (t < w + h) return bottomLeft + Vec2(w, t - w);
    if (t < 2.f * w + h) return bottomLeft + Vec2(w - (t - w - h), h);
    return bottomLeft + Vec2(0.f, h - (t - 2.f * w - h));
}

bool InAny(Vec2 p, const std::vector<ScreenBox>& boxes) {
    return std::any_of(boxes.begin(), boxes.end(), [p](const ScreenBox& b) { return b.Contains(p); });
}

} // namespace

void KeepOffBoxes(std::vector<Vec2>& points, const EdgeRect& rect, const std::vector<ScreenBox>& boxes) {
    constexpr float kStep = 1.f; // pixels along the border
    const float perimeter = Perimeter(rect);
    for (Vec2& p : points) {
        if (!InAny(p, boxes)) continue;
        const float t = ToBorder(p, rect);
        // Looks one step further both ways each time, so the first free place is the nearest to
        // within a step, and anticlockwise wins a tie. Half the perimeter each way covers the
        // whole border.
        for (float d = kStep; d < perimeter * 0.5f; d += kStep) {
            if (const Vec2 ahead = FromBorder(t + d, rect); !InAny(ahead, boxes)) {
                p = ahead;
                break;
            }
            if (const Vec2 behind = FromBorder(t - d, rect); !InAny(behind, boxes)) {
                p = behind;
                break;
            }
        }
    }
}

void EdgeSpreader::Spread(std::vector<Vec2>& points, const EdgeRect& rect, float gap) {
    const size_t n = points.size();
    if (n < 2 || gap <= 0.f || gap * static_cast<float>(n) > Perimeter(rect)) return;
    std::vector<float>& t = along_;
    t.resize(n);
    for (size_t i = 0; i < n; ++i) t[i] = ToBorder(points[i], rect);
    std::vector<size_t>& order = order_;
    order.resize(n);
    std::iota(order.begin(), order.end(), size_t{0});
    // Ties by index: the order of a stable sort, without its heap buffer.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return t[a] < t[b] || (t[a] == t[b] && a < b); });

    // Crowds of points closer than the gap, laid out at the gap and centred
    // on where their points stood; crowds that then touch merge.
    std::vector<Crowd>& crowds = crowds_;
    crowds.clear();
    for (size_t k = 0; k < n; ++k) {
        crowds.push_back({k, 1, t[order[k]]});
        // Merging moves the crowd's start back, so it may now touch the crowd before it; hence the
        // loop.
        while (crowds.size() > 1) {
            Crowd& last = crowds.back();
            Crowd& before = crowds[crowds.size() - 2];
            if (before.start + static_cast<float>(before.count) * gap <= last.start) break;
            const size_t count = before.count + last.count;
            float sum = 0.f;
            for (size_t j = before.first; j < before.first + count; ++j) sum += t[order[j]];
            const float mean = sum / static_cast<float>(count);
            // With a gap of 90, points at 100 and 130 have the mean 115 and go to 70 and 160. A
            // third at 240 lies before 70 + 180, so all three are laid out again from about 66.7.
            // The start can be negative; FromBorder wraps it.
            before.start = mean - gap * static_cast<float>(count - 1) * 0.5f;
            before.count = count;
            crowds.pop_back();
        }
    }
    // A crowd of one is skipped, so an uncrowded point keeps its exact place.
    for (const Crowd& c : crowds)
        for (size_t j = 0; j < c.count; ++j)
            if (c.count > 1) points[order[c.first + j]] = FromBorder(c.start + gap * static_cast<float>(j), rect);
}

} // namespace kb
