/*
 * Each frame either clears the idle count and hides the hint, or adds the frame's real time and,
 * past the limit, pulses the hint around its starting scale.
 */
#include "ui/idle_hint.h"

#include "engine/core/scene.h"
#include "engine/input/pointer.h"
#include "shared/level_phase.h"
#include "player/player_health.h"

#include <cmath>
#include <numbers>

namespace kb {

void IdleHint::OnStart() {
    // Read before the first Show, which writes this scale back to the hint.
    if (SceneObject* h = hint.Get()) restScale_ = h->GetTransform().LocalScale();
    Show(false);
}

bool IdleHint::InPlay() {
    if (!LevelPhase::InAction() || LevelPhase::Finished()) return false;
    // Looked up once, not by a walk of every behaviour each frame.
    const PlayerHealth* player = player_.Get();
    if (!player || player->Owner().IsDestroyPending() || !player->Owner().ActiveInHierarchy()) {
        player_ = GetScene().Find<PlayerHealth>();
        player = player_.Get();
    }
    return player && !player->IsDead();
}

void IdleHint::OnFrame() {
    if (!InPlay() || GetServices().GetPointer().Held()) {
        idle_ = 0.f;
        Show(false);
        return;
    }
    const float dt = GetTime().unscaledDeltaTime;
    idle_ += dt;
    if (idle_ < idleSeconds) return;
    Show(true);
    // Runs from 0 to 1 once a period: after 0.2 of the 0.8 seconds it is 0.25, the sine is 1 and
    // the hint stands at 1.08 times its rest scale.
    pulse_ = std::fmod(pulse_ + dt / kPulsePeriod, 1.f);
    if (SceneObject* h = hint.Get())
        h->GetTransform().SetLocalScale(restScale_ * (1.f + kPulseAmount * std::sin(2.f * std::numbers::pi_v<float> * pulse_)));
}

void IdleHint::Show(bool on) {
    SceneObject* h = hint.Get();
    // Leaving when nothing changes keeps OnFrame's repeated calls from restarting the pulse.
    if (!h || h->ActiveSelf() == on) return;
    h->SetActive(on);
    pulse_ = 0.f;
    h->GetTransform().SetLocalScale(restScale_);
}

} // namespace kb
