/*
 * Plays one clip: Start checks it and gathers its events, Advance moves the play head and
 * remembers where it was, CollectEvents turns that stretch into method names, and Apply samples
 * the curves at the head and blends them into the objects. CollectEvents looks only at the last
 * Advance, so it has to run before the next one. Events are held as pointers into the clip and
 * curves as indexes into it, so both are meaningful only for the clip in clip_. SendEvents works
 * from copied names and needs no playback.
 */
#include "engine/anim/clip_playback.h"

#include "engine/core/log.h"
#include "engine/math/math_util.h"

#include <algorithm>
#include <cmath>

namespace kb {
namespace {

// A clip far shorter than a frame would pass its events thousands of times
// in one step; the events of at most this many loops are sent per step.
constexpr long long kMaxEventLoopsPerStep = 8;

// A weight of 1 or more returns the target itself, free of rounding and overshoot. Otherwise 2
// towards 10 at weight 0.25 gives 4.
float Mix(float current, float target, float weight) {
    return weight >= 1.f ? target : current + (target - current) * weight;
}

Vec3 Mix(Vec3 current, Vec3 target, float weight) {
    return {Mix(current.x, target.x, weight), Mix(current.y, target.y, weight), Mix(current.z, target.z, weight)};
}

Quat Mix(Quat current, Quat target, float weight) { return weight >= 1.f ? target : Slerp(current, target, weight); }

} // namespace

// Everything is reset before the checks and clip_ is set last, so a refused clip leaves an empty
// state rather than the previous clip or half of the new one.
void ClipPlayback::Start(std::shared_ptr<const AnimationClip> clip, float speed) {
    clip_.reset();
    events_.clear();
    tracks_.clear();
    bound_ = false;
    time_ = previousTime_ = 0.0;
    speed_ = 1.f;
    // The negated comparison also catches NaN, which fails every ordering test. A refused speed
    // does not stop the clip.
    if (!(speed >= 0.f) || !std::isfinite(speed))
        Log::Error("animation \"{}\": speed {} is not a finite number of 0 or more; playing at 1", clip ? clip->name : "",
                   speed);
    else
        speed_ = speed;
    if (!clip) return;
    // The length is later used as a divisor and as the modulus for looping, so it must be above 0.
    if (!(clip->length > 0.f) || !std::isfinite(clip->length)) {
        Log::Error("animation \"{}\": length {} is not a finite number above 0; the clip does not play", clip->name,
                   clip->length);
        return;
    }
    for (const ClipEvent& e : clip->events) {
        if (!(e.time >= 0.f && e.time <= clip->length) || e.method.empty()) {
            Log::Error("animation \"{}\": event \"{}\" at {} s is outside the clip or has no method; ignored", clip->name,
                       e.method, e.time);
            continue;
        }
        // Points into the clip's own vector, which clip_ keeps alive for as long as these pointers
        // are used.
        events_.push_back(&e);
    }
    // Stable, so events at the same time keep the order they have in the clip.
    std::stable_sort(events_.begin(), events_.end(), [](const ClipEvent* a, const ClipEvent* b) { return a->time < b->time; });
    clip_ = std::move(clip);
}

void ClipPlayback::Advance(float dt) {
    previousTime_ = time_;
    time_ += double(dt) * speed_;
}

void ClipPlayback::CollectEvents(std::vector<std::string>& out) const {
    // Start leaves events only together with a clip, so the first test also covers the uses of
    // clip_ below. The second ends a step in which the head did not move.
    if (events_.empty() || time_ <= previousTime_) return;
    // The steps tile the play head's path with [from, to); the first starts
    // at the clip's start, so an event at 0 belongs to it.
    const double from = previousTime_ > 0.0 ? previousTime_ + kTimeEpsilon : 0.0;
    // An event the head has reached to within rounding goes out in this step. The next step starts
    // from this same sum, so the event is not sent again.
    const double to = time_ + kTimeEpsilon;
    if (!clip_->loop) {
        for (const ClipEvent* e : events_)
            if (e->time >= from && e->time < to) out.push_back(e->method);
        return;
    }
    // Pass by pass; an event at the length of a looping clip is the next pass's start.
    const double length = clip_->length;
    // For a 2 s clip moving from 1.5 to 4.5 s, slack aside, first is 0 and last is 2. The passes
    // cover 1.5 to 2, 0 to 2 and 0 to 0.5 in clip time, so an event at 0 is sent twice.
    const long long first = (long long)std::floor(from / length);
    // Both ends are inclusive, hence the -1. Loops beyond the limit are dropped, not carried over,
    // since the next step starts at the present play head.
    const long long last = std::min((long long)std::floor(to / length), first + kMaxEventLoopsPerStep - 1);
    for (long long pass = first; pass <= last; ++pass) {
        const double base = double(pass) * length;
        // The part of the step inside this pass, in clip time. When the step ends exactly on a
        // loop boundary, the last pass is empty.
        const double lo = std::max(from, base) - base, hi = std::min(to, base + length) - base;
        for (const ClipEvent* e : events_) {
            const double t = e->time >= length ? 0.0 : e->time;
            if (t >= lo && t < hi) out.push_back(e->method);
        }
    }
}

void ClipPlayback::SendEvents(SceneObject& receiver, const Behaviour& sender, const std::vector<std::string>& methods) {
    for (const std::string& method : methods) {
        // Checked before each method, because the one just called may have disabled the sender.
        if (!sender.IsActiveAndEnabled()) return;
        bool received = false;
        // By index: a method may add behaviours to the object.
        for (size_t i = 0; i < receiver.Behaviours().size(); ++i) {
            Behaviour& b = *receiver.Behaviours()[i];
            if (!b.IsActiveAndEnabled()) continue;
            // The search goes on after a match, so each active behaviour that declares the method
            // gets the call.
            if (const MethodInfo* m = b.Type().FindMethod(method)) {
                received = true;
                m->call(b);
            }
        }
        if (!received) Log::Error("{}: animation event \"{}\": no behaviour on the object declares that method", receiver.Name(), method);
    }
}

// The comparisons rely on the order of ClipProperty: position, Euler, rotation and scale follow
// one another as unbroken runs, and each test counts on the earlier ones having taken the lower
// values. The 0 returned for a binding is a placeholder that Bind replaces.
std::pair<ClipPlayback::TrackKind, int> ClipPlayback::ChannelOf(ClipProperty property) {
    const int p = int(property);
    if (p <= int(ClipProperty::PositionZ)) return {TrackKind::Position, p - int(ClipProperty::PositionX)};
    if (p <= int(ClipProperty::EulerZ)) return {TrackKind::Euler, p - int(ClipProperty::EulerX)};
    if (p <= int(ClipProperty::RotationW)) return {TrackKind::Quaternion, p - int(ClipProperty::RotationX)};
    if (p <= int(ClipProperty::ScaleZ)) return {TrackKind::Scale, p - int(ClipProperty::ScaleX)};
    if (property == ClipProperty::Active) return {TrackKind::Active, 0};
    return {TrackKind::Binding, 0};
}

void ClipPlayback::Bind(SceneObject& root) {
    tracks_.clear();
    // Set before the lookups, so a path that is not found is logged once and not searched for
    // again until Rebind, another root or a new Start.
    bound_ = true;
    boundRoot_ = &root;
    const auto& curves = clip_->curves;
    for (size_t i = 0; i < curves.size(); ++i) {
        const ClipCurve& c = curves[i];
        Transform* t = root.GetTransform().Find(c.path);
        if (!t) {
            Log::Error("{}: animation \"{}\": no object at path \"{}\"", root.Name(), clip_->name, c.path);
            continue;
        }
        const auto channel = ChannelOf(c.property);
        const TrackKind kind = channel.first;
        int component = channel.second;
        const PropertyBinding* binding = nullptr;
        if (kind == TrackKind::Binding) {
            component = c.component;
            binding = PropertyBindings::Get().Find(c.binding);
            if (!binding) {
                Log::Error("{}: animation \"{}\": no animatable property named \"{}\"", root.Name(), clip_->name, c.binding);
                continue;
            }
            // Add accepts bindings of at most 4 components, so this check also keeps the index
            // inside the track's array of four.
            if (component < 0 || component >= binding->components) {
                Log::Error("{}: animation \"{}\": property \"{}\" has no component {}", root.Name(), clip_->name,
                           c.binding, component);
                continue;
            }
        }
        // Curves of one property on one object share a track, so their components are sampled
        // together and written once. For the built-in kinds binding is null on both sides.
        auto same = [&](const Track& tr) {
            return tr.target.GetHandle() == t->Owner().GetHandle() && tr.kind == kind && tr.binding == binding;
        };
        auto it = std::find_if(tracks_.begin(), tracks_.end(), same);
        if (it == tracks_.end()) {
            tracks_.push_back({Ref<SceneObject>(&t->Owner()), kind, binding});
            // push_back may move the vector's storage, so the iterator is taken afresh.
            it = tracks_.end() - 1;
        }
        if (it->curves[size_t(component)] >= 0) {
            Log::Error("{}: animation \"{}\": \"{}\" animates the same value twice; the later curve is ignored",
                       root.Name(), clip_->name, c.path);
            continue;
        }
        it->curves[size_t(component)] = int(i);
    }
}

void ClipPlayback::Apply(SceneObject& root, float weight) {
    if (!clip_ || weight <= 0.f) return;
    // Handles are tied to one hierarchy, so a different root needs its own binding.
    if (!bound_ || boundRoot_.Get() != &root) Bind(root);
    // At 4.5 s a looping 2 s clip is sampled at 0.5 and a non-looping one at 2. The wrap is done
    // in double and only the small result is narrowed, which keeps long runs precise.
    const float t = clip_->loop ? float(std::fmod(time_, double(clip_->length))) : float(std::min(time_, double(clip_->length)));
    for (Track& track : tracks_) ApplyTrack(track, t, weight);
}

void ClipPlayback::ApplyTrack(Track& track, float time, float weight) const {
    SceneObject* object = track.target.Get();
    if (!object) return;
    // A component without a curve samples as its current value, so blending leaves it where it is.
    auto sample = [&](size_t component, float current) {
        const int c = track.curves[component];
        return c < 0 ? current : clip_->curves[size_t(c)].curve.Evaluate(time);
    };
    auto sampleVec = [&](Vec3 current) { return Vec3(sample(0, current.x), sample(1, current.y), sample(2, current.z)); };
    Transform& tf = object->GetTransform();
    switch (track.kind) {
    case TrackKind::Position:
        tf.SetLocalPosition(Mix(tf.LocalPosition(), sampleVec(tf.LocalPosition()), weight));
        break;
    case TrackKind::Scale:
        tf.SetLocalScale(Mix(tf.LocalScale(), sampleVec(tf.LocalScale()), weight));
        break;
    case TrackKind::Euler: {
        // Components the clip leaves alone keep their current angle.
        const bool whole = track.curves[0] >= 0 && track.curves[1] >= 0 && track.curves[2] >= 0;
        // With all three angles animated the zero vector is never used, so the current angles need
        // not be read.
        const Vec3 current = whole ? Vec3(0.f) : tf.LocalEulerAngles();
        tf.SetLocalRotation(Mix(tf.LocalRotation(), Euler(sampleVec(current)), weight));
        break;
    }
    case TrackKind::Quaternion: {
        const Quat q = tf.LocalRotation();
        // Quat takes w first, while the track stores x, y, z, w as components 0 to 3.
        const Quat s(sample(3, q.w), sample(0, q.x), sample(1, q.y), sample(2, q.z));
        // The four curves are evaluated separately, so their result need not have unit length
        // until it is normalised.
        tf.SetLocalRotation(Mix(q, Normalized(s), weight));
        break;
    }
    case TrackKind::Active: {
        const float current = object->ActiveSelf() ? 1.f : 0.f;
        // The flag is blended as 0 or 1 and cut at one half: an active object that the clip
        // switches off stays on at weight 0.4 (0.6) and goes off at 0.6 (0.4).
        object->SetActive(Mix(current, sample(0, current), weight) >= 0.5f);
        break;
    }
    case TrackKind::Binding: {
        PropertyBinding::Values values{};
        if (!track.binding->read(*object, values)) {
            if (!track.reported)
                Log::Error("{}: animation \"{}\": the object has no \"{}\" to animate", object->Name(), clip_->name,
                           track.binding->name);
            track.reported = true;
            return;
        }
        // Values past the binding's component count stay 0.
        for (size_t c = 0; c < size_t(track.binding->components); ++c) values[c] = Mix(values[c], sample(c, values[c]), weight);
        track.binding->write(*object, values);
        break;
    }
    }
}

} // namespace kb
