#pragma once
// One player's run of a clip: the play head, the objects the clip's curves
// are bound to, and the events passed. Shared by the animation controller
// (its current state and the state it fades out of) and the clip player.
//
// The play head counts seconds since the start without wrapping (a double,
// so a clip can loop for hours without losing precision); the pose is
// sampled at that time wrapped into the clip (looping) or held at its end.
// Curves are bound lazily, on the first Apply, by resolving each curve's
// path from the animated object once; the bindings are handles, so a
// destroyed target is skipped, and Rebind finds the objects again after
// the hierarchy has changed.
//
// Times are compared with the engine's slack (kTimeEpsilon): a play head
// summed from float frame deltas counts as having reached an event, an exit
// time or the end it lands on to within rounding.
//
// Blending: Apply moves each animated value from its current one towards
// the clip's by a weight. A crossfade applies the clip faded out at weight
// 1 and then the clip faded in at the fade's weight, so a value that only
// the outgoing clip animates follows it to the end of the fade, and one
// that only the incoming clip animates eases from where it was.
#include "engine/anim/animation_clip.h"
#include "engine/anim/property_bindings.h"
#include "engine/core/time.h"

#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kb {

class ClipPlayback {
public:
    /// Starts `clip` at its beginning (null: nothing plays, an empty state).
    /// A clip whose length is not above 0, a speed below 0 or an event
    /// outside the clip is refused with a log error.
    void Start(std::shared_ptr<const AnimationClip> clip, float speed = 1.f);
    const AnimationClip* Clip() const { return clip_.get(); }
    /// Seconds; an empty state lasts 1 s, so exit times still work on it.
    float Length() const { return clip_ ? clip_->length : 1.f; }
    /// Seconds played since the start, loops included.
    double Time() const { return time_; }
    /// Time over length: counts every loop (1.5 is half-way through the second pass).
    float NormalizedTime() const { return float(time_ / Length()); }
    /// The play head has reached `normalizedTime` (time over length, loops counted).
    bool Reached(float normalizedTime) const { return time_ + kTimeEpsilon >= double(normalizedTime) * Length(); }
    /// A clip that does not loop has reached its end.
    bool Finished() const { return clip_ && !clip_->loop && Reached(1.f); }

    /// Moves the play head by `dt` seconds times the speed.
    void Advance(float dt);
    /// Appends the event methods passed over by the last Advance, in the order passed.
    void CollectEvents(std::vector<std::string>& out) const;
    /// Writes the pose at the play head onto `root` and below, each value
    /// moved from its current one towards the clip's by `weight` (1: the clip's).
    void Apply(SceneObject& root, float weight);
    void Rebind() { bound_ = false; }

    /// Calls each method, by name, on the active and enabled behaviours of
    /// `receiver` that declare it; stops when `sender` is no longer active
    /// and enabled (an event may switch off its own player).
    static void SendEvents(SceneObject& receiver, const Behaviour& sender, const std::vector<std::string>& methods);

private:
    enum class TrackKind : uint8_t { Position, Euler, Quaternion, Scale, Active, Binding };
    /// The curves of one target property, one per component (-1: not animated).
    struct Track {
        Ref<SceneObject> target;
        TrackKind kind;
        const PropertyBinding* binding = nullptr;
        std::array<int, 4> curves{-1, -1, -1, -1};
        bool reported = false; ///< the target lacked the bound property (logged once)
    };

    /// The track and component of a property; bindings take theirs from the curve.
    static std::pair<TrackKind, int> ChannelOf(ClipProperty property);
    void Bind(SceneObject& root);
    void ApplyTrack(Track& track, float time, float weight) const;

    std::shared_ptr<const AnimationClip> clip_;
    std::vector<const ClipEvent*> events_; ///< the clip's valid events by time
    float speed_ = 1.f;
    double time_ = 0.0, previousTime_ = 0.0;
    std::vector<Track> tracks_;
    Ref<SceneObject> boundRoot_;
    bool bound_ = false;
};

} // namespace kb
