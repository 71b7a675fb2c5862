/*
 * Drives a ClipPlayback from game time: OnEnable registers with the scene's AnimationSystem and
 * starts the clip, and each Animate moves the head, sends the events passed and then writes the
 * pose. Events come first, so one that disables the player also prevents that pass's pose.
 */
#include "engine/anim/clip_player.h"

#include "engine/anim/animation_system.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

#include <algorithm>

namespace kb {

void ClipPlayer::Declare(Declaration<ClipPlayer>& d) {
    d.Field("clip", &ClipPlayer::clip, "the clip played while enabled (a clip asset)")
        .Field("speed", &ClipPlayer::speed, "clip seconds per second of game time; default 1")
        .Range(-100, 100);
}

void ClipPlayer::OnEnable() {
    if (AnimationSystem* system = AnimationSystem::Of(GetScene())) system->Add(*this);
    else Log::Error("{}: ClipPlayer: the scene has no AnimationSystem; nothing will animate", Owner().Name());
    Restart();
}

void ClipPlayer::Restart() {
    playback_.Start(clip, speed);
    // Records the clip even if Start refused it, so Animate does not retry it and log the error on
    // each pass.
    started_ = clip;
    clock_ = GetTime().time;
}

bool ClipPlayer::IsPlaying() const {
    if (!IsActiveAndEnabled() || !clip) return false;
    if (started_ != clip) return true; // starts on the next pass
    return playback_.Clip() && !playback_.Finished();
}

void ClipPlayer::Animate(double now) {
    if (started_ != clip) Restart();
    if (!playback_.Clip() || playback_.Finished()) return;
    // A clock that has gone backwards counts as no time passed.
    playback_.Advance(float(std::max(0.0, now - clock_)));
    clock_ = now;
    events_.clear();
    playback_.CollectEvents(events_);
    ClipPlayback::SendEvents(Owner(), *this, events_);
    if (IsActiveAndEnabled()) playback_.Apply(Owner(), 1.f);
}

} // namespace kb
