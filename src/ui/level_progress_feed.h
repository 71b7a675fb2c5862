#pragma once
// Feeds the progress bar with how far the character has come on the way
// from where it stood when the level was built to the level's finish: the
// furthest share of that way reached (PathProgress), as a share of the
// bar's range. The way runs through the turns of the level's LevelPath, or
// straight to the finish in a level without one. The level is the one
// GameManager built last; its finish is the Finish below it and the
// character the PlayerMovement below it.
#include "engine/core/behaviour.h"
#include "ui/path_progress.h"

namespace kb {

class PlayerMovement;
class UIProgress;

class LevelProgressFeed final : public Behaviour {
public:
    static constexpr const char* kTypeName = "LevelProgressFeed";

    Ref<UIProgress> _progress; ///< scene: the bar to feed

    static void Declare(Declaration<LevelProgressFeed>& d);

    void OnFrame() override;

private:
    void Track(SceneObject& level);

    Ref<SceneObject> level_;
    Ref<PlayerMovement> character_;
    PathProgress way_;
};

} // namespace kb
