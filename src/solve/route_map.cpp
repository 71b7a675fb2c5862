#include "solve/route_map.h"

#include "engine/physics/body.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_system.h"

#include <cmath>
#include <functional>
#include <queue>

namespace kb {

void RouteMap::Build(PhysicsSystem& physics, Vec3 from, Vec3 finish, Vec2 margin) {
    finish_ = finish;
    const Vec2 low(std::min(from.x, finish.x) - margin.x, std::min(from.y, finish.y) - margin.y);
    const Vec2 high(std::max(from.x, finish.x) + margin.x, std::max(from.y, finish.y) + margin.y);
    origin_ = low;
    width_ = int(std::ceil((high.x - low.x) / kCell));
    height_ = int(std::ceil((high.y - low.y) / kCell));
    const float z = from.z;
    const uint32_t mask = physics.NameToLayer("Level") >= 0 ? physics.LayerMask({"Level"}) : ~0u;
    const auto centre = [&](int x, int y) { return Vec3(origin_.x + (float(x) + 0.5f) * kCell, origin_.y + (float(y) + 0.5f) * kCell, z); };
    const auto meetsWall = [&](Vec3 a, Vec3 b) {
        const float length = glm::length(b - a);
        for (const RayHit& hit : physics.RaycastAll(a, (b - a) / length, length, mask)) {
            const Collider* c = hit.collider.Get();
            if (c && !c->IsTrigger() && !hit.body) return true;
        }
        return false;
    };
    // Whether the straight step between two cell centres is free of static
    // walls. A ray that starts inside a box does not meet it, so the step is
    // cast from both ends: the one outside sees the face between them.
    const auto open = [&](int x0, int y0, int x1, int y1) {
        const Vec3 a = centre(x0, y0), b = centre(x1, y1);
        return !meetsWall(a, b) && !meetsWall(b, a);
    };

    // Edges to the right, up, up-right and up-left of every cell.
    struct Step {
        int dx, dy;
        float length;
    };
    static constexpr Step kSteps[] = {{1, 0, kCell}, {0, 1, kCell}, {1, 1, kCell * 1.41421356f}, {-1, 1, kCell * 1.41421356f}};
    const int cells = width_ * height_;
    std::vector<unsigned char> edges(size_t(cells), 0); // bit i: the step kSteps[i] from this cell is open
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            for (int i = 0; i < 4; ++i) {
                const int nx = x + kSteps[i].dx, ny = y + kSteps[i].dy;
                if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
                if (open(x, y, nx, ny)) edges[size_t(y * width_ + x)] |= (unsigned char)(1 << i);
            }

    distance_.assign(size_t(cells), kUnreachable);
    const int goal = IndexOf(finish);
    if (goal < 0) {
        distance_.clear();
        return;
    }
    using Entry = std::pair<float, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<>> queue;
    distance_[size_t(goal)] = 0.f;
    queue.push({0.f, goal});
    while (!queue.empty()) {
        // Named copies, not a structured binding: the lambda below captures them.
        const float d = queue.top().first;
        const int cell = queue.top().second;
        queue.pop();
        if (d > distance_[size_t(cell)]) continue;
        const int x = cell % width_, y = cell / width_;
        const auto relax = [&](int other, float length) {
            if (d + length < distance_[size_t(other)]) {
                distance_[size_t(other)] = d + length;
                queue.push({d + length, other});
            }
        };
        for (int i = 0; i < 4; ++i) {
            const Step& s = kSteps[i];
            // Forwards along an edge of this cell, backwards along one of the neighbour's.
            const int fx = x + s.dx, fy = y + s.dy, bx = x - s.dx, by = y - s.dy;
            if ((edges[size_t(cell)] >> i & 1) != 0) relax(fy * width_ + fx, s.length);
            if (bx >= 0 && by >= 0 && bx < width_ && by < height_ && (edges[size_t(by * width_ + bx)] >> i & 1) != 0)
                relax(by * width_ + bx, s.length);
        }
    }
}

int RouteMap::IndexOf(Vec3 p) const {
    const int x = int(std::floor((p.x - origin_.x) / kCell)), y = int(std::floor((p.y - origin_.y) / kCell));
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return -1;
    return y * width_ + x;
}

float RouteMap::DistanceFrom(Vec3 p) const {
    const float straight = std::hypot(finish_.x - p.x, finish_.y - p.y);
    if (!Built()) return straight;
    const int cell = IndexOf(p);
    if (cell < 0) return straight + 100.f; // outside the map: further than anything on it
    // The hips may sit in a cell cut off by a thin wall they touch: the best
    // of the neighbours stands in.
    float best = distance_[size_t(cell)];
    const int x = cell % width_, y = cell / width_;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_) continue;
            best = std::min(best, distance_[size_t(ny * width_ + nx)] + kCell * std::sqrt(float(dx * dx + dy * dy)));
        }
    return best;
}

} // namespace kb
