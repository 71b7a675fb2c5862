#pragma once
// The root of every level copy: before its first frame it ends any slow
// motion left from the last level, removes short-lived leftovers, arms the
// threat arrows and brings the level's own camera; every frame it hands the camera the character's
// hips while the camera has no target. Its first frame traces the fog,
// ambient light and sky the level's setters put in force
// (`environment{fog,ambient,sky}`).
//
// Every level carries the line-of-sight caster its enemies look through
// (they reach it by the singleton lookup); the required `raycastTarget`
// holds level files to it, so `kickback check` reports a level without one.
#include "engine/content/template_ref.h"
#include "engine/core/behaviour.h"
#include "enemies/raycast_target.h"

#include <string>

namespace kb {

class Level final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Level";

    TemplateRef cameraToSpawn; ///< scene: the level's camera, with CameraFollow on it
    Ref<RaycastTarget> raycastTarget; ///< scene: the level's line-of-sight caster
    std::string idea;      ///< scene: what the level is about, in a few words (the README's level table)
    bool marginChecked = false; ///< scene: the tests require the level's replay to win with margin
    /// Seconds of game time from the level's first-frame step to its arrows.
    static constexpr float kArrowsDelay = 0.1f;

    static void Declare(Declaration<Level>& d);

    void OnStart() override;
    void OnFrame() override;

private:
    void TraceEnvironment() const;
    /// What the run keeps between its levels, on its scene.
    struct RunSteps {
        float fixedDeltaTime = 0.f; ///< the fixed step seen when the run's first level started; 0 until then
    };

    bool environmentTraced_ = false;
};

} // namespace kb
