#include "props/finish.h"

#include "camera/camera_follow.h"
#include "engine/core/scene_object.h"
#include "engine/render/particle_system.h"
#include "shared/level_outcome.h"

namespace kb {

void Finish::OnTriggerEnter(const TriggerContact& contact) {
    const Behaviour* collider = contact.otherCollider.Get();
    if (isTriggered || !collider || !collider->Owner().CompareTag("Player")) return;
    isTriggered = true;
    // A finish without a manager, camera or particles is a scene set-up
    // error; the entry still does what it can.
    LevelOutcome::FinishEntered();
    StartRoutine(DelayCall());
    if (CameraFollow* camera = CameraFollow::Instance()) camera->SetOffset(kCameraOffset);
    for (ParticleSystem* particles : Owner().GetBehavioursInChildren<ParticleSystem>())
        if (particles->IsActiveAndEnabled()) {
            particles->Play();
            break;
        }
}

Routine Finish::DelayCall() {
    co_await Seconds{kWinDelay};
    LevelOutcome::Report(true);
}

} // namespace kb
