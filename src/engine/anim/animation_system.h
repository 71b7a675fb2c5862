#pragma once
// The scene's animation pass: every live Animator and ClipPlayer, then the
// scale tweens, with the scaled frame delta. The app adds one to each scene
// (Scene::AddSystem); animators and clip players enrol themselves when they
// are enabled and drop out when they are no longer active and enabled.
// Entries are handles, so a destroyed animator or a tween on a destroyed
// object is simply skipped and removed.
#include "engine/anim/scale_tween.h"
#include "engine/core/scene_system.h"

#include <vector>

namespace kb {

class Animator;
class ClipPlayer;

class AnimationSystem final : public SceneSystem {
public:
    void AnimationPass(Scene& scene) override;

    /// The animation system of `scene`, or null.
    static AnimationSystem* Of(const Scene& scene);

    void Add(Animator& animator);
    void Add(ClipPlayer& player);
    /// Adds `tween`, replacing a tween running on the same object.
    void AddTween(ScaleTween tween);
    void StopTween(const SceneObject& object);
    bool HasTween(const SceneObject& object) const;
    /// Tweens not yet over (one on an object destroyed since the last pass still counts).
    size_t TweenCount() const;

private:
    template <class T> static void Run(std::vector<Ref<T>>& list, double now);
    void Cancel(Handle target);

    std::vector<Ref<Animator>> animators_;
    std::vector<Ref<ClipPlayer>> players_;
    std::vector<ScaleTween> tweens_;
};

} // namespace kb
