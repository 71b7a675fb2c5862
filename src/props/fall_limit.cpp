#include "props/fall_limit.h"

#include "enemies/enemy_health.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "engine/physics/physics_system.h"
#include "player/player_health.h"

namespace kb {

namespace {

// Whether any moving body of the world is below `height`: the world's own
// list is short, while the scene walk below visits every object.
bool AnyBodyBelow(const Scene& scene, float height) {
    const PhysicsSystem* physics = PhysicsSystem::Of(scene);
    if (!physics) return true;
    for (const Body* body : physics->Bodies())
        if (!body->IsKinematic() && body->Position().y < height) return true;
    return false;
}

} // namespace

void FallLimit::OnFrame() {
    Scene& scene = GetScene();
    // The walk keeps the scene's order, which decides who dies first.
    if (!AnyBodyBelow(scene, lowestSafeHeight)) return;
    const float hold = lowestSafeHeight - kHoldDepth;
    for (const auto& object : scene.Objects()) {
        if (!object->ActiveInHierarchy()) continue;
        Body* body = object->GetBehaviour<Body>();
        if (!body || body->IsKinematic() || !body->InWorld()) continue;
        const float y = body->Position().y;
        if (y >= lowestSafeHeight) continue;
        if (PlayerHealth* player = object->GetBehaviourInParent<PlayerHealth>()) {
            player->TakeDamage(&Owner());
            if (y < hold) {
                body->SetVelocity(Vec3(0.f));
                body->SetKinematic(true);
            }
        } else if (EnemyHealth* enemy = object->GetBehaviourInParent<EnemyHealth>()) {
            enemy->Kill();
            const SceneObject* hips = enemy->hips.Get();
            if (hips && hips->GetTransform().Position().y < hold) scene.Destroy(&enemy->Owner());
        } else {
            scene.Destroy(object.get());
        }
    }
}

} // namespace kb
