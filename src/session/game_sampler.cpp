/*
 * Takes a read-only snapshot of the scene by looking up its behaviours by type.
 */
#include "session/game_sampler.h"

#include "enemies/arrow_enemy.h"
#include "shooting/bullet.h"
#include "enemies/enemy_health.h"
#include "engine/core/scene.h"
#include "player/player_movement.h"

namespace kb {

nlohmann::json SampleGame(const Scene& scene) {
    // Stays null when the scene has no player or the player has no hips transform, so the field is
    // present either way.
    nlohmann::json hips = nullptr;
    if (const PlayerMovement* player = scene.Find<PlayerMovement>())
        if (const Transform* t = player->Hips()) {
            Vec3 p = t->Position();
            hips = {p.x, p.y, p.z};
        }
    int enemiesAlive = 0;
    // Dead enemies can still be in the scene, so they are filtered out here.
    for (const EnemyHealth* enemy : scene.FindAll<EnemyHealth>())
        if (!enemy->IsDead()) ++enemiesAlive;
    // A bullet counts until its behaviour removes itself after the pop.
    const size_t bullets = scene.FindAll<Bullet>().size();
    int arrows = 0;
    for (const ArrowEnemy* arrow : scene.FindAll<ArrowEnemy>()) arrows += arrow->Shown();
    return {{"hips", hips}, {"enemies_alive", enemiesAlive}, {"bullets", bullets}, {"arrows", arrows}};
}

} // namespace kb
