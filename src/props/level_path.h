#pragma once
// The way through a level, for its progress bar: the points a player passes
// between the start and the finish, in the level's own frame, in order. A
// level whose finish lies straight ahead needs none; one that winds (up a
// shaft, back along the floor above) lists its turns, so the bar fills as
// the player follows the way and not as the crow flies.
#include "engine/core/behaviour.h"

#include <vector>

namespace kb {

class LevelPath final : public Behaviour {
public:
    static constexpr const char* kTypeName = "LevelPath";

    std::vector<Vec3> points; ///< scene: the turns of the way, start and finish left out

    static void Declare(Declaration<LevelPath>& d) {
        d.Field("points", &LevelPath::points, "the turns of the way from the start to the finish, in the level's frame")
            .Range(-1e5, 1e5)
            .Required(); // a path with no turns is a way straight ahead: leave the LevelPath out
    }
};

} // namespace kb
