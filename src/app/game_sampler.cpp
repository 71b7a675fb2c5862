#include "app/game_sampler.h"

#include "engine/core/scene.h"
#include "player/player_movement.h"

namespace kb {

nlohmann::json SampleGame(const Scene& scene) {
    nlohmann::json hips = nullptr;
    if (const PlayerMovement* player = scene.Find<PlayerMovement>())
        if (const Transform* t = player->Hips()) {
            Vec3 p = t->Position();
            hips = {p.x, p.y, p.z};
        }
    // Enemies and bullets join the sample as they join the game.
    return {{"hips", hips}, {"enemies_alive", 0}, {"bullets", 0}};
}

} // namespace kb
