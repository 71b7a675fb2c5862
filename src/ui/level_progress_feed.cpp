/*
 * Shows how far the character has come along the level on a progress bar. A change of level
 * rebuilds the way from the character through the path points to the finish; each frame then
 * advances along it by the hips' position and writes the share to the bar.
 */
#include "ui/level_progress_feed.h"

#include "engine/ui/slider.h"
#include "flow/game_manager.h"
#include "player/player_movement.h"
#include "props/finish.h"
#include "props/level_path.h"
#include "ui/ui_progress.h"

namespace kb {

void LevelProgressFeed::Declare(Declaration<LevelProgressFeed>& d) {
    d.Field("_progress", &LevelProgressFeed::_progress, "the progress bar it feeds");
}

void LevelProgressFeed::Track(SceneObject& level) {
    // Set before the search for a finish, so a level without one is not searched again every
    // frame.
    level_ = &level;
    character_ = level.GetBehaviourInChildren<PlayerMovement>();
    const Finish* finish = level.GetBehaviourInChildren<Finish>();
    if (!finish) {
        way_.Reset({}); // no way: the bar stays empty
        return;
    }
    const Transform* hips = character_ ? character_->Hips() : nullptr;
    std::vector<Vec3> way = {hips ? hips->Position() : level.GetTransform().Position()};
    // Path points are local to the level and are converted to world space, to match the hips and
    // finish positions.
    if (const LevelPath* path = level.GetBehaviourInChildren<LevelPath>())
        for (const Vec3& p : path->points) way.push_back(level.GetTransform().TransformPoint(p));
    way.push_back(finish->GetTransform().Position());
    way_.Reset(std::move(way));
}

void LevelProgressFeed::OnFrame() {
    const GameManager* game = GameManager::Instance();
    SceneObject* level = game ? game->_curLevel.Get() : nullptr;
    UIProgress* bar = _progress.Get();
    if (!level || !bar) return;
    if (level != level_.Get()) Track(*level);
    const PlayerMovement* character = character_.Get();
    const Transform* hips = character ? character->Hips() : nullptr;
    // Without hips the way is not advanced, and the bar gets the share already reached.
    if (hips) way_.Advance(hips->Position());
    const Slider* slider = bar->_slider.Get();
    const float low = slider ? slider->MinValue() : 0.f, high = slider ? slider->MaxValue() : 1.f;
    // Scales the share to the slider's own range: from 2 to 10, a share of 0.25 gives 4.
    bar->UpdateProg(low + (high - low) * way_.Share());
}

} // namespace kb
