#pragma once
// The fields of the periodic `sample` trace event, read off the running game.
#include <nlohmann/json.hpp>

namespace kb {

class Scene;

/// hips: the character's hips position or null; enemies_alive; bullets;
/// arrows: how many threat arrows show.
nlohmann::json SampleGame(const Scene& scene);

} // namespace kb
