#pragma once
// Uniform scale tweens: an object's local scale goes from one value (v, v, v)
// to another over a number of seconds of game time, eased, driven by the
// scene's animation pass (AnimationSystem). The tweening library computes
// the eased value; the elapsed time is the scene's game time since the
// start, so the time scale applies (at 0.5 a tween takes twice as long). A new tween on an object replaces the one running on it; a tween
// whose object is destroyed stops.
#include "engine/core/handle.h"
#include "engine/core/scene_object.h"

#include <tweeny/tweeny.h>

namespace kb {

enum class Easing : uint8_t {
    Linear, ///< the library's default
    QuadIn, QuadOut, QuadInOut,
    CubicIn, CubicOut, CubicInOut,
    SineIn, SineOut, SineInOut,
    BackIn, BackOut, BackInOut,
    ElasticOut,
    BounceOut,
};

class ScaleTween {
public:
    /// Sets the scale to `from` now and tweens it to `to` over `seconds`
    /// (0 or less: `to` at once). False (and a log error) when the object's
    /// scene has no AnimationSystem or a number is not finite.
    static bool Start(Transform& transform, float from, float to, float seconds, Easing easing = Easing::Linear);
    /// From the current local scale's x.
    static bool To(Transform& transform, float to, float seconds, Easing easing = Easing::Linear);
    static void Stop(Transform& transform);
    static bool IsRunning(const Transform& transform);

    /// Sets the scale to `from`; the tween counts from game time `startTime`.
    ScaleTween(SceneObject& target, float from, float to, float seconds, Easing easing, double startTime);

    /// Sets the scale for game time `now`; false once the tween is over
    /// (finished, stopped or its object gone).
    bool Step(double now);
    void Cancel() { done_ = true; }
    bool Done() const { return done_; }
    Handle Target() const { return target_.GetHandle(); }

private:
    Ref<SceneObject> target_;
    tweeny::tween<float> tween_;
    float to_;
    float seconds_;
    double startTime_;
    bool done_ = false;
};

template <> const std::vector<EnumName>& EnumNamesOf<Easing>();

} // namespace kb
