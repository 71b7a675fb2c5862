/*
 * Looks up the character's life once at start, then turns contacts with "Player" objects into a
 * push and a damage call.
 */
#include "player/on_collision_damage.h"

#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "player/player_health.h"

namespace kb {

void OnCollisionDamage::OnStart() { playerHealth = GetScene().Find<PlayerHealth>(); }

void OnCollisionDamage::OnContactBegin(const Collision& collision) {
    SceneObject* other = collision.otherObject.Get();
    if (!other || !other->CompareTag("Player")) return;
    Vec3 away = other->GetTransform().Position() - GetTransform().Position();
    // A part exactly at this origin has no direction to normalise, so it gets damage without a
    // push.
    if (Body* body = other->GetBehaviour<Body>(); body && glm::length(away) > 0.f)
        body->AddForce(glm::normalize(away) * kShoveForce, ForceMode::Force);
    if (PlayerHealth* health = playerHealth.Get()) health->TakeDamage(&Owner());
}

} // namespace kb
