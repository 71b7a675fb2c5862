#pragma once
// Feeds the progress bar with how far the character has come on the way
// from where it stood when the level was built to the level's finish: the
// furthest point reached along that line, as a share of the bar's range.
// The level is the one GameManager built last; its finish is the Finish
// below it and the character the PlayerMovement below it, so a level needs
// no data of its own for the bar.
#include "engine/core/behaviour.h"

namespace kb {

class PlayerMovement;
class UIProgress;

class LevelProgressFeed final : public Behaviour {
public:
    static constexpr const char* kTypeName = "LevelProgressFeed";

    Ref<UIProgress> _progress; ///< scene: the bar to feed

    static void Declare(Declaration<LevelProgressFeed>& d);

    /// The share (0..1) of the way from `start` to `finish` that `at` has covered.
    static float Fraction(Vec3 start, Vec3 finish, Vec3 at);

    void OnFrame() override;

private:
    void Track(SceneObject& level);

    Ref<SceneObject> level_;
    Ref<PlayerMovement> character_;
    Vec3 start_{0.f}, finish_{0.f};
    bool hasFinish_ = false;
    float best_ = 0.f;
};

} // namespace kb
