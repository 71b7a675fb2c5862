#pragma once
// A particle effect on a scene object: a ParticleEmitter that sits at the
// object's world pose and is stepped by the render pass once a frame with
// the scaled frame delta, after all frame updates (so it follows where the
// object ended up). World-space particles stay where they were born; local
// ones move with the object. The object's scale is not applied.
//
// `settings` is the effect as content gives it; the live emitter takes a
// copy of it when it is made (at the first Play, the first Emitter() call,
// or before the object's first frame), so a template's values are never
// changed by play. Tune a live effect through Emitter().MutableSettings().
//
// When it plays by itself:
//   settings.playOnAwake   once, before the object's first frame;
//   playWhileActive        before the first frame and every time the object
//                          becomes active again; it stops and clears its
//                          particles when the object is deactivated.
// Without playWhileActive an inactive effect is only paused: it is neither
// stepped nor drawn, and goes on where it was when it is active again.
//
// Random draws come from the effect's own generator, seeded from the run's
// seed and the order the effects were made in, so effects look different
// from each other, repeat from run to run, and never take numbers from the
// game's generator.
#include "engine/core/behaviour.h"
#include "engine/render/component_list.h"
#include "engine/renderer/particle_emitter.h"

#include <optional>
#include <string>

namespace kb {

class ParticleSystem final : public Behaviour {
public:
    static constexpr const char* kTypeName = "ParticleSystem";

    ParticleEmitterSettings settings;
    bool playWhileActive = false;
    std::string effect;   ///< the settings switch that shows it (EffectSwitches); empty: always shown

    static void Declare(Declaration<ParticleSystem>& d);

    ~ParticleSystem() override;
    void OnEnable() override;
    void OnStart() override;
    void OnDisable() override;

    /// Starts the effect from the beginning of its cycle, at the object's
    /// current pose; does nothing while it plays.
    void Play();
    /// Stops emitting; the particles already out live their lives.
    void Stop() { Stop(ParticleStop::StopEmitting); }
    void Stop(ParticleStop how);
    bool IsPlaying() const { return emitter_ && emitter_->IsPlaying(); }
    /// Playing, or with particles left to draw.
    bool IsAlive() const { return emitter_ && emitter_->IsAlive(); }
    /// The live emitter, made from `settings` on the first call.
    ParticleEmitter& Emitter();

    /// Moves the emitter to the object's world pose, then steps it by `dt`
    /// seconds. The render pass calls this; an effect not yet made waits.
    void Simulate(float dt);

    /// Every live (active and enabled) effect.
    static const ComponentList<ParticleSystem>& Live(const Scene& scene);

private:
    void FollowTransform();

    std::optional<ParticleEmitter> emitter_;
    bool awake_ = false;   ///< OnStart ran
};

} // namespace kb
