#include "ui/level_progress_feed.h"

#include "engine/ui/slider.h"
#include "flow/game_manager.h"
#include "player/player_movement.h"
#include "props/finish.h"
#include "ui/ui_progress.h"

#include <algorithm>
#include <glm/geometric.hpp>

namespace kb {

void LevelProgressFeed::Declare(Declaration<LevelProgressFeed>& d) {
    d.Field("_progress", &LevelProgressFeed::_progress, "the progress bar it feeds");
}

float LevelProgressFeed::Fraction(Vec3 start, Vec3 finish, Vec3 at) {
    const Vec3 way = finish - start;
    const float length2 = glm::dot(way, way);
    if (length2 <= 0.f) return 0.f;
    return std::clamp(glm::dot(at - start, way) / length2, 0.f, 1.f);
}

void LevelProgressFeed::Track(SceneObject& level) {
    level_ = &level;
    character_ = level.GetBehaviourInChildren<PlayerMovement>();
    const Finish* finish = level.GetBehaviourInChildren<Finish>();
    hasFinish_ = finish != nullptr;
    if (finish) finish_ = finish->GetTransform().Position();
    const Transform* hips = character_ ? character_->Hips() : nullptr;
    start_ = hips ? hips->Position() : level.GetTransform().Position();
    best_ = 0.f;
}

void LevelProgressFeed::OnFrame() {
    const GameManager* game = GameManager::Instance();
    SceneObject* level = game ? game->_curLevel.Get() : nullptr;
    UIProgress* bar = _progress.Get();
    if (!level || !bar) return;
    if (level != level_.Get()) Track(*level);
    const PlayerMovement* character = character_.Get();
    const Transform* hips = character ? character->Hips() : nullptr;
    if (hips && hasFinish_) best_ = std::max(best_, Fraction(start_, finish_, hips->Position()));
    const Slider* slider = bar->_slider.Get();
    const float low = slider ? slider->MinValue() : 0.f, high = slider ? slider->MaxValue() : 1.f;
    bar->UpdateProg(low + (high - low) * best_);
}

} // namespace kb
