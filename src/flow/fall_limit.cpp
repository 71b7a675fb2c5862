#include "flow/fall_limit.h"

#include "enemies/enemy_health.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_system.h"
#include "player/player_health.h"

#include <algorithm>

namespace kb {

void FallLimit::OnFrame() {
    Scene& scene = GetScene();
    const PhysicsSystem* physics = PhysicsSystem::Of(scene);
    if (!physics) return;
    // The world's list of bodies is short next to the scene's objects; only
    // those below the line are visited, in the scene's order, which decides
    // who dies first.
    below_.clear();
    for (Body* body : physics->Bodies())
        if (!body->IsKinematic() && body->Position().y < lowestSafeHeight) below_.push_back(body);
    if (below_.empty()) return;
    std::sort(below_.begin(), below_.end(),
              [](const Body* a, const Body* b) { return a->Owner().CreationOrder() < b->Owner().CreationOrder(); });
    const float hold = lowestSafeHeight - kHoldDepth;
    for (Body* body : below_) {
        SceneObject& object = body->Owner();
        // What an earlier visit did this frame (a death, a hold) counts.
        if (!object.ActiveInHierarchy() || object.GetBehaviour<Body>() != body) continue;
        if (body->IsKinematic() || !body->InWorld()) continue;
        const float y = body->Position().y;
        if (PlayerHealth* player = object.GetBehaviourInParent<PlayerHealth>()) {
            player->TakeDamage(&Owner());
            if (y < hold) {
                body->SetVelocity(Vec3(0.f));
                body->SetKinematic(true);
            }
        } else if (EnemyHealth* enemy = object.GetBehaviourInParent<EnemyHealth>()) {
            enemy->Kill();
            const SceneObject* hips = enemy->hips.Get();
            if (hips && hips->GetTransform().Position().y < hold) scene.Destroy(&enemy->Owner());
        } else {
            scene.Destroy(&object);
        }
    }
}

} // namespace kb
