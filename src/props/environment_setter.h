#pragma once
// A level's fog: written over the scene's own environment before the
// level's first frame, in force until the next level is built.
#include "engine/core/behaviour.h"
#include "engine/render/render_environment.h"

namespace kb {

class EnvironmentSetter final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EnvironmentSetter";

    bool isFogEnabled = false;             ///< scene: fog on or off
    float startDist = 0.f;                 ///< scene: linear fog start, metres
    float endDist = 300.f;                 ///< scene: linear fog end, metres
    float density = 0.01f;                 ///< scene: exponential fog density, per metre
    FogMode fogMode = FogMode::Linear;     ///< scene
    Color fogColor{0.5f, 0.5f, 0.5f, 1.f}; ///< scene: RGBA

    static void Declare(Declaration<EnvironmentSetter>& d);

    void OnStart() override;
};

} // namespace kb
