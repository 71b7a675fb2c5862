#pragma once
// Grows or shrinks its object to `finalScale`: each frame of a run covers
// at most 7% of the remaining way, and `duration` seconds in the scale
// snaps to `finalScale`. The run spends `duration`, so a later start finds
// it at 0 and jumps to `finalScale` at once. Started from creation when
// `activateOnAwake` is set; that run starts from a zero scale, since the
// starting scale is only captured before the object's first frame.
#include "engine/core/behaviour.h"
#include "props/i_effect.h"

namespace kb {

class ScaleEffect final : public Behaviour, public IEffect {
public:
    static constexpr const char* kTypeName = "ScaleEffect";

    /// Part of the remaining way covered per frame, times the run's progress.
    static constexpr float kStepFraction = 0.07f;

    bool activateOnAwake = false;   ///< scene: start a run when the object is created
    Vec3 finalScale{1.f};           ///< scene: the local scale grown or shrunk to
    float duration = 0.f;           ///< scene: seconds of a run; spent by the run
    Vec3 startScale{0.f};           ///< the local scale a run starts from; captured before the first frame

    static void Declare(Declaration<ScaleEffect>& d);

    void StartEffect() override;

    void OnCreate() override;
    void OnStart() override;

private:
    Routine C_StartEffect();
};

} // namespace kb
