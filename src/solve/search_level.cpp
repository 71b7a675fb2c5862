/*
 * Connects one headless level to the state tree: the root callback starts the game and maps the
 * routes, and the task callback plays a segment and fills in the route length, which Remaining
 * later ranks by.
 */
#include "solve/search_level.h"

#include <cmath>

namespace kb {

bool SearchLevel::StartTree(StateTree& tree) {
    // Both callbacks hold `this`, so this object must outlive the tree's use of them.
    return tree.StartRoot([this] { return Start(); }, [this](StateTree::Task& task) { Play(task); });
}

bool SearchLevel::Start() {
    if (!run_.Start()) return false;
    const LevelStatus& s = run_.Status();
    if (s.hasHips && s.hasFinish) {
        // The whole level, however its way winds, within reason.
        Vec2 low, high;
        RouteMap::LevelBox(run_.GetApp().GetScene(), s.hips, LevelRun::Goal(s), 8.f, 150.f, low, high);
        routes_.Build(run_.GetApp().GetPhysics(), s.hips, LevelRun::Goal(s), low, high);
    }
    return true;
}

void SearchLevel::Play(StateTree::Task& task) {
    const int64_t first = run_.Status().frame + 1;
    task.entry = run_.Play(SegmentEvents(task.segment, first), task.lastFrame);
    task.status = run_.Status();
    task.status.route = routes_.DistanceFrom(task.status.hips);
}

bool SearchLevel::Playable(const LevelStatus& s) {
    return s.hasHips && std::isfinite(s.hips.x) && std::isfinite(s.hips.y) && std::isfinite(s.hips.z);
}

float SearchLevel::Remaining(const LevelStatus& s) {
    if (!s.hasFinish) return 0.f;
    if (std::isfinite(s.route)) return s.route;
    const Vec3 goal = LevelRun::Goal(s);
    // Still finite, so cut-off states keep an order among themselves: a goal 30 m across and 40 m
    // up gives 1050.
    return 1000.f + std::hypot(goal.x - s.hips.x, goal.y - s.hips.y);
}

} // namespace kb
