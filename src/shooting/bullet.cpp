/*
 * Bodies report contacts to OnContactBegin, which sorts them by tag, pops the bullet and asks for
 * a delayed Remove. Push and damage run for each enemy contact until then, and only the sound and
 * the haptic are limited to the first.
 */
#include "shooting/bullet.h"

#include "enemies/enemy_health.h"
#include "engine/core/scene.h"
#include "engine/physics/body.h"
#include "shared/bullet_push.h"
#include "shared/game_feedback.h"
#include "shared/game_sounds.h"

namespace kb {

void Bullet::Declare(Declaration<Bullet>& d) {
    d.Method("EnableCollision", &Bullet::EnableCollision).Method("Remove", &Bullet::Remove);
}

void Bullet::OnStart() { anim = GetBehaviour<Animator>(); }

void Bullet::OnContactBegin(const Collision& collision) {
    SceneObject* other = collision.otherObject.Get();
    if (!other) return;
    const bool enemy = other->CompareTag("Enemy");
    if (!enemy && !other->CompareTag("Wall")) return;
    if (Animator* a = anim.Get()) a->SetTrigger("T_Pop");
    if (enemy) {
        if (!struckEnemy_) {
            const GameFeedback feedback(GetServices());
            feedback.Sound(game_sound::kHit);
            feedback.Haptic(HapticKind::LightImpact);
        }
        struckEnemy_ = true;
        if (Body* body = other->GetBehaviour<Body>()) {
            // Bullet at (1, 1), part at (1.2, 1.1): the offset (0.2, 0.1, 0) gives (100, 50, 0) N
            // before the upgrade factor.
            Vec3 offset = other->GetTransform().Position() - GetTransform().Position();
            offset.z = 0.f;
            // The shop's upgrade steps push harder.
            body->AddForce(offset * kPushFactor * BulletPush::Current(), ForceMode::Force);
        }
        // The part touched may be a limb, so the health is also looked for on its parents.
        if (EnemyHealth* health = other->GetBehaviourInParent<EnemyHealth>()) health->TakeDamage();
    }
    Invoke("Remove", kRemoveDelay);
}

void Bullet::EnableCollision() {
    if (Body* body = GetBehaviour<Body>()) body->SetKinematic(false);
}

void Bullet::Remove() { GetScene().Destroy(this); }

} // namespace kb
