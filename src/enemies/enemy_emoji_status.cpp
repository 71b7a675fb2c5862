/*
 * Switches an enemy's two emoji emitters through the active flags of their objects: a random draw
 * at start may show the living one, and death replaces it with the other.
 */
#include "enemies/enemy_emoji_status.h"

#include "engine/core/scene.h"
#include "engine/core/scene_object.h"
#include "engine/util/random.h"

namespace kb {

void EnemyEmojiStatus::Declare(Declaration<EnemyEmojiStatus>& d) {
    d.Field("currentStatus", &EnemyEmojiStatus::currentStatus, "the living emoji's emitter, shown on one enemy in four")
        .Required()
        .Field("deathStatus", &EnemyEmojiStatus::deathStatus, "the death emoji's emitter")
        .Required();
}

void EnemyEmojiStatus::OnStart() {
    Random* random = GetServices().random;
    // Of the draws 0 to 3 only 3 shows the emoji. Without a random service it stays hidden.
    if (!random || random->Range(0, 4) != 3) return;
    if (ParticleSystem* living = currentStatus.Get()) living->Owner().SetActive(true);
}

void EnemyEmojiStatus::DeadStatus() {
    if (ParticleSystem* living = currentStatus.Get()) living->Owner().SetActive(false);
    if (ParticleSystem* dead = deathStatus.Get()) dead->Owner().SetActive(true);
}

} // namespace kb
