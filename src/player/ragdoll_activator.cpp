/*
 * Gathers the character's bodies at start; EnableRagdoll has nothing to release before that and
 * skips bodies since destroyed.
 */
#include "player/ragdoll_activator.h"

#include "player/character_bodies.h"

namespace kb {

void RagdollActivator::OnStart() { rbs = CharacterBodies(Owner()); }

void RagdollActivator::EnableRagdoll() {
    for (Ref<Body>& r : rbs)
        if (Body* b = r.Get()) b->SetFreezeRotation(false);
}

} // namespace kb
