#pragma once
// The game a search forks its states from: one level started headless with
// its routes to the finish mapped at the start, so every state forked from
// it knows them. It plays a state tree's tasks, and reads how far a
// reported state is from the finish.
#include "solve/level_run.h"
#include "solve/route_map.h"
#include "solve/state_tree.h"

#include <filesystem>

namespace kb {

class SearchLevel {
public:
    SearchLevel(const std::filesystem::path& contentDir, int level) : run_(contentDir, level) {}

    /// Forks `tree`'s root, which starts the level, maps its routes and
    /// plays the tasks given to its states. False when the game did not start.
    bool StartTree(StateTree& tree);

    /// A character whose hips are somewhere: it can go on.
    static bool Playable(const LevelStatus& s);
    /// Metres to go: around the walls, or straight and far behind every
    /// reachable place when the walls cut the character off.
    static float Remaining(const LevelStatus& s);
    /// A candidate that can be played on from: its game ran, the character
    /// lives, has not entered the finish without a win, and is in the level.
    static bool GoesOn(const StateTree::Task& t) {
        return !t.failed && !t.status.dead && t.entry < 0 && Playable(t.status) && !FallenOut(t.status);
    }
    /// Out of the level for good: below its lowest safe height, or, in a
    /// level without one, far below the finish.
    static bool FallenOut(const LevelStatus& s) {
        if (s.hasFallLimit) return s.hips.y < s.lowestSafeHeight;
        return s.hasFinish && s.hips.y < s.finish.y - 25.f;
    }

private:
    bool Start();
    void Play(StateTree::Task& task);

    LevelRun run_;
    RouteMap routes_;
};

} // namespace kb
