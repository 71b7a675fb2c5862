#include "props/fall_limit.h"

#include "enemies/enemy_health.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "player/player_health.h"

namespace kb {

void FallLimit::OnFrame() {
    Scene& scene = GetScene();
    const float hold = lowestSafeHeight - kHoldDepth;
    for (const auto& object : scene.Objects()) {
        if (!object->ActiveInHierarchy()) continue;
        Body* body = object->GetBehaviour<Body>();
        if (!body || body->IsKinematic() || !body->InWorld()) continue;
        const float y = body->Position().y;
        if (y >= lowestSafeHeight) continue;
        if (PlayerHealth* player = object->GetBehaviourInParent<PlayerHealth>()) {
            player->TakeDamage();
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
