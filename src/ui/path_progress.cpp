/*
 * Turns a position into a share of the way's length by projecting it onto line stretches. Reset
 * flattens the points and sums their distances; Advance then walks from the current stretch onto
 * later ones while each is nearer, so neither the stretch nor the best share goes back until the
 * next Reset.
 */
#include "ui/path_progress.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace kb {

void PathProgress::Reset(std::vector<Vec3> way) {
    way_.clear();
    along_.clear();
    for (const Vec3& p : way) {
        const Vec2 q(p.x, p.y);
        along_.push_back(way_.empty() ? 0.f : along_.back() + glm::distance(way_.back(), q));
        way_.push_back(q);
    }
    stretch_ = 0;
    best_ = 0.f;
}

float PathProgress::Along(size_t i, Vec2 at, float& distance2) const {
    const Vec2 a = way_[i], b = way_[i + 1], ab = b - a;
    const float length2 = glm::dot(ab, ab);
    // Two equal points give a stretch of length 0, which would divide by zero; t is then 0.
    const float t = length2 > 0.f ? std::clamp(glm::dot(at - a, ab) / length2, 0.f, 1.f) : 0.f;
    const Vec2 nearest = a + t * ab;
    distance2 = glm::dot(at - nearest, at - nearest);
    return along_[i] + t * (along_[i + 1] - along_[i]);
}

float PathProgress::Advance(Vec3 at) {
    if (way_.size() < 2 || along_.back() <= 0.f) return best_;
    const Vec2 p(at.x, at.y);
    float here2 = 0.f;
    float along = Along(stretch_, p, here2);
    // On the way (0,0), (3,0), (3,4), the point (3,2) is 2 from the first stretch and 0 from the
    // second, so it moves on: 3 + 0.5 * 4 = 5 of 7, about 0.71.
    while (stretch_ + 2 < way_.size()) {
        float next2 = 0.f;
        const float further = Along(stretch_ + 1, p, next2);
        // A tie, as at a shared corner, stays on the earlier stretch.
        if (next2 >= here2) break;
        ++stretch_;
        here2 = next2;
        along = further;
    }
    best_ = std::max(best_, along / along_.back());
    return best_;
}

} // namespace kb
