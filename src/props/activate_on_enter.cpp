/*
 * Switches the targets on at the first contact tagged Player; other colliders leave isTriggered
 * clear and so do not use up the trigger.
 */
#include "props/activate_on_enter.h"

namespace kb {

void ActivateOnEnter::OnTriggerEnter(const TriggerContact& contact) {
    const Behaviour* collider = contact.otherCollider.Get();
    if (isTriggered || !collider || !collider->Owner().CompareTag("Player")) return;
    isTriggered = true;
    for (Ref<SceneObject>& target : targets)
        if (SceneObject* o = target.Get()) o->SetActive(true);
}

} // namespace kb
