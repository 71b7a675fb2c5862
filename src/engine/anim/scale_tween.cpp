/*
 * Animates an object's scale, the same on all axes, over a span of game time. Start checks its
 * input, finds the AnimationSystem of the object's scene and hands it a tween stamped with the
 * present time; Stop and IsRunning ask that same system by object. Step works from the time since
 * the start instead of adding up deltas, so uneven or skipped steps do not shift the end. It
 * returns false once the tween is over.
 */
#include "engine/anim/scale_tween.h"

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

#include <cmath>

namespace kb {
namespace {

// Tweeny counts whole duration units; the tween runs over this many and is
// sought by progress, so the eased value stays smooth whatever its seconds.
constexpr uint32_t kTweenUnits = 100000;

// Tweeny gives each easing function its own type, so the runtime value is mapped by a switch. A
// value without a case keeps Tweeny's default.
tweeny::tween<float> MakeTween(float from, float to, Easing easing) {
    auto t = tweeny::from(from).to(to).during(kTweenUnits);
    using E = tweeny::easing;
    switch (easing) {
    case Easing::Linear: t.via(E::linear); break;
    case Easing::QuadIn: t.via(E::quadraticIn); break;
    case Easing::QuadOut: t.via(E::quadraticOut); break;
    case Easing::QuadInOut: t.via(E::quadraticInOut); break;
    case Easing::CubicIn: t.via(E::cubicIn); break;
    case Easing::CubicOut: t.via(E::cubicOut); break;
    case Easing::CubicInOut: t.via(E::cubicInOut); break;
    case Easing::SineIn: t.via(E::sinusoidalIn); break;
    case Easing::SineOut: t.via(E::sinusoidalOut); break;
    case Easing::SineInOut: t.via(E::sinusoidalInOut); break;
    case Easing::BackIn: t.via(E::backIn); break;
    case Easing::BackOut: t.via(E::backOut); break;
    case Easing::BackInOut: t.via(E::backInOut); break;
    case Easing::ElasticOut: t.via(E::elasticOut); break;
    case Easing::BounceOut: t.via(E::bounceOut); break;
    }
    return t;
}

AnimationSystem* SystemOf(const Transform& transform) {
    const Scene* scene = transform.Owner().GetScene();
    return scene ? AnimationSystem::Of(*scene) : nullptr;
}

} // namespace

// Writes the starting scale at once, without waiting for the first Step. A duration of 0 or less
// jumps to the end and marks the tween done, so Step never divides by it.
ScaleTween::ScaleTween(SceneObject& target, float from, float to, float seconds, Easing easing, double startTime)
    : target_(&target), tween_(MakeTween(from, to, easing)), to_(to), seconds_(seconds), startTime_(startTime) {
    target.GetTransform().SetLocalScale(Vec3(from));
    if (!(seconds > 0.f)) {
        target.GetTransform().SetLocalScale(Vec3(to));
        done_ = true;
    }
}

bool ScaleTween::Start(Transform& transform, float from, float to, float seconds, Easing easing) {
    const std::string& name = transform.Owner().Name();
    // Checked before a tween is built, because its constructor already changes the scale; a
    // refused call leaves the object as it was.
    if (!std::isfinite(from) || !std::isfinite(to) || !std::isfinite(seconds)) {
        Log::Error("{}: scale tween from {} to {} over {} s: not finite numbers; ignored", name, from, to, seconds);
        return false;
    }
    AnimationSystem* system = SystemOf(transform);
    if (!system) {
        Log::Error("{}: scale tween: the object's scene has no AnimationSystem; ignored", name);
        return false;
    }
    const double now = transform.Owner().GetScene()->GetTime().time;
    system->AddTween(ScaleTween(transform.Owner(), from, to, seconds, easing, now));
    return true;
}

bool ScaleTween::To(Transform& transform, float to, float seconds, Easing easing) {
    // Only x is read and it becomes the start for all axes: an object scaled (1, 2, 3) begins at
    // (1, 1, 1).
    return Start(transform, transform.LocalScale().x, to, seconds, easing);
}

void ScaleTween::Stop(Transform& transform) {
    if (AnimationSystem* system = SystemOf(transform)) system->StopTween(transform.Owner());
}

bool ScaleTween::IsRunning(const Transform& transform) {
    const AnimationSystem* system = SystemOf(transform);
    return system && system->HasTween(transform.Owner());
}

bool ScaleTween::Step(double now) {
    if (done_) return false;
    SceneObject* object = target_.Get();
    // The target is held by handle, so a tween whose object is gone simply ends.
    if (!object) {
        done_ = true;
        return false;
    }
    const double elapsed = now - startTime_;
    Transform& t = object->GetTransform();
    // The slack ends the tween on the step that lands on its duration to within rounding, and the
    // last write is exactly to_ instead of a computed value.
    if (elapsed + kTimeEpsilon >= seconds_) {
        t.SetLocalScale(Vec3(to_));
        done_ = true;
        return false;
    }
    // The float overload of seek takes progress from 0 to 1, while an integer would count as
    // duration units. At 0.25 s of a 0.5 s tween this is 0.5.
    t.SetLocalScale(Vec3(tween_.seek(float(elapsed / seconds_))));
    return true;
}

// An easing needs an entry here for its name and a case in MakeTween for its curve.
template <> const std::vector<EnumName>& EnumNamesOf<Easing>() {
    static const std::vector<EnumName> names{
        {"linear", int(Easing::Linear)},        {"quadIn", int(Easing::QuadIn)},
        {"quadOut", int(Easing::QuadOut)},      {"quadInOut", int(Easing::QuadInOut)},
        {"cubicIn", int(Easing::CubicIn)},      {"cubicOut", int(Easing::CubicOut)},
        {"cubicInOut", int(Easing::CubicInOut)}, {"sineIn", int(Easing::SineIn)},
        {"sineOut", int(Easing::SineOut)},      {"sineInOut", int(Easing::SineInOut)},
        {"backIn", int(Easing::BackIn)},        {"backOut", int(Easing::BackOut)},
        {"backInOut", int(Easing::BackInOut)},  {"elasticOut", int(Easing::ElasticOut)},
        {"bounceOut", int(Easing::BounceOut)},
    };
    return names;
}

} // namespace kb
