#pragma once
// A plain clip player: plays one clip on its object while enabled, starting
// over each time it becomes enabled and looping if the clip loops; a clip
// that does not loop stops on its last pose, which is then left alone.
// Disabling it stops the animation where it is. Runs in the scene's
// animation pass (AnimationSystem); events go to the behaviours of its object.
#include "engine/anim/clip_playback.h"
#include "engine/core/behaviour.h"

#include <memory>
#include <string>
#include <vector>

namespace kb {

class ClipPlayer final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ClipPlayer";

    std::shared_ptr<const AnimationClip> clip; ///< scene
    float speed = 1.f;                         ///< scene: clip seconds per second of game time, read when it starts

    static void Declare(Declaration<ClipPlayer>& d);

    void OnEnable() override;

    /// Enabled, with a clip, and not stopped at the end of one that does not loop.
    bool IsPlaying() const;
    /// Seconds played since it was last enabled (loops counted).
    double Time() const { return playback_.Time(); }
private:
    friend class AnimationSystem;

    /// One pass at game time `now` (Time::time).
    void Animate(double now);
    void Restart();

    ClipPlayback playback_;
    std::shared_ptr<const AnimationClip> started_; ///< the clip the playback was started with
    double clock_ = 0.0; ///< game time up to which the play head has moved
    std::vector<std::string> events_;
};

} // namespace kb
