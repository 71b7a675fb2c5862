/*
 * Keeps lists of handles to animators and clip players, plus the scale tweens, and steps them all
 * once per pass with a single time reading. Entries join through Add and AddTween and leave during
 * the pass itself, so a cancelled or disabled one may stay listed until then.
 */
#include "engine/anim/animation_system.h"

#include "engine/anim/animator.h"
#include "engine/anim/clip_player.h"
#include "engine/core/scene.h"

#include <algorithm>

namespace kb {
namespace {

// Enabling again before the next pass finds the old entry still listed; a second one would animate
// the object twice.
template <class T> void AddOnce(std::vector<Ref<T>>& list, T& entry) {
    if (std::find(list.begin(), list.end(), &entry) == list.end()) list.emplace_back(&entry);
}

} // namespace

AnimationSystem* AnimationSystem::Of(const Scene& scene) { return scene.FindSystem<AnimationSystem>(); }

template <class T> void AnimationSystem::Run(std::vector<Ref<T>>& list, double now) {
    // By index over the entries there at the start: a pass may enable more
    // animators, which run from the next pass.
    const size_t n = list.size();
    for (size_t i = 0; i < n; ++i) {
        T* entry = list[i].Get();
        if (entry && entry->IsActiveAndEnabled()) entry->Animate(now);
        else list[i] = nullptr;
    }
    // Erased only after the loop, so the indices hold while entries run.
    std::erase_if(list, [](const Ref<T>& r) { return !r.IsSet(); });
}

void AnimationSystem::AnimationPass(Scene& scene) {
    const double now = scene.GetTime().time;
    Run(animators_, now);
    Run(players_, now);
    // Tweens step last, so their scale is written over what the clips wrote in the same pass.
    for (ScaleTween& tween : tweens_) tween.Step(now);
    std::erase_if(tweens_, [](const ScaleTween& t) { return t.Done(); });
}

void AnimationSystem::Add(Animator& animator) { AddOnce(animators_, animator); }

void AnimationSystem::Add(ClipPlayer& player) { AddOnce(players_, player); }

void AnimationSystem::AddTween(ScaleTween tween) {
    // Must come before the push, or the new tween would be cancelled with the old one.
    Cancel(tween.Target());
    tweens_.push_back(std::move(tween));
}

void AnimationSystem::Cancel(Handle target) {
    for (ScaleTween& t : tweens_)
        if (t.Target() == target) t.Cancel();
}

void AnimationSystem::StopTween(const SceneObject& object) { Cancel(object.GetHandle()); }

// Finished tweens stay listed until the next pass removes them, so they are filtered out here.
size_t AnimationSystem::TweenCount() const {
    return size_t(std::count_if(tweens_.begin(), tweens_.end(), [](const ScaleTween& t) { return !t.Done(); }));
}

bool AnimationSystem::HasTween(const SceneObject& object) const {
    return std::any_of(tweens_.begin(), tweens_.end(),
                       [&](const ScaleTween& t) { return !t.Done() && t.Target() == object.GetHandle(); });
}

} // namespace kb
