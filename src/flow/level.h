#pragma once
// The root of every level copy: before its first frame it ends any slow
// motion left from the last level, removes short-lived leftovers and brings
// the level's own camera; every frame it hands the camera the character's
// hips while the camera has no target.
#include "engine/content/template_ref.h"
#include "engine/core/behaviour.h"

namespace kb {

class Level final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Level";

    TemplateRef cameraToSpawn; ///< scene: the level's camera, with CameraFollow on it
    /// The fixed step seen when the first level of this run started; 0 until then.
    static inline float fixedDeltaTime = 0.f;

    static void Declare(Declaration<Level>& d) {
        d.Field("cameraToSpawn", &Level::cameraToSpawn, "camera template copied under the level");
    }

    void OnStart() override;
    void OnFrame() override;
};

} // namespace kb
