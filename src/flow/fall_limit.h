#pragma once
// The floor of the world under a level: nothing that falls below the level's
// lowest safe height goes on falling for ever. Checked every frame for the
// live, moving bodies of the scene:
// - the character dies there as on a lethal contact; a limp body part that
//   sinks a further `kHoldDepth` is held where it is, so the camera keeps a
//   still target;
// - an enemy dies there (it stops being a threat and shows its death) and is
//   removed once its hips sink a further `kHoldDepth`;
// - anything else (a bullet, a loose prop) is removed.
// Kinematic bodies (movers, platforms) are level geometry and are left alone.
#include "engine/core/behaviour.h"

#include <vector>

namespace kb {

class Body;

class FallLimit final : public Behaviour {
public:
    static constexpr const char* kTypeName = "FallLimit";
    /// Metres below the lowest safe height at which a fallen body stops for good.
    static constexpr float kHoldDepth = 5.f;

    float lowestSafeHeight = -10.f; ///< scene: world height below which a body has left the level

    static void Declare(Declaration<FallLimit>& d) {
        d.Field("lowestSafeHeight", &FallLimit::lowestSafeHeight, "world height (m) below which a body has left the level")
            .Range(-1e5, 1e5);
    }

    void OnFrame() override;

private:
    std::vector<Body*> below_; ///< this frame's fallen bodies, kept to allocate once
};

} // namespace kb
