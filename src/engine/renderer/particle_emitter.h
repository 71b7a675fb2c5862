#pragma once
// A CPU particle system: emission by rate and bursts over a cycle, motion
// under gravity, colour and size over life. Deterministic: the same seed
// (or the same shared Random in the same state), settings and time steps
// give the same particles.
//
// The owner decides when to play (play on awake, play while active) and
// calls Simulate once per frame with the frame delta after SetTransform.
// Within one Simulate: existing particles age and move first, expired ones
// are removed, then this step's new particles are born at age 0.
//
// IsPlaying is true from Play until Stop, or, for a system that does not
// loop, until its cycle has ended and its last particle has died.
#include "engine/renderer/particle_emitter_settings.h"
#include "engine/util/random.h"

#include <cstdint>
#include <vector>

namespace kb {

struct Particle {
    Vec3 position{0.f};   ///< in the simulation space
    Vec3 velocity{0.f};   ///< in the simulation space, metres per second
    Color startColor{1.f};
    float startSize = 1.f;
    float age = 0.f;
    float lifetime = 1.f;
    // Only the turning sprites (Confetti, Shard) draw these.
    float angle = 0.f;       ///< turn in the screen's plane at birth, radians
    float spin = 0.f;        ///< radians per second
    float tumble = 0.f;      ///< radians per second of the width's swing
    float cut = 0.f;         ///< which cut-out, 0 to 1
};

enum class ParticleStop { StopEmitting, StopEmittingAndClear };

class ParticleEmitter {
public:
    explicit ParticleEmitter(ParticleEmitterSettings settings = {}, uint64_t seed = 1);
    /// Draws from `random` (the game's generator), which must outlive the emitter.
    ParticleEmitter(ParticleEmitterSettings settings, Random& random);

    const ParticleEmitterSettings& Settings() const { return settings_; }
    ParticleEmitterSettings& MutableSettings() { return settings_; }

    /// Where the emitter is in the world; new particles are born here.
    void SetTransform(Vec3 position, Quat rotation);
    Vec3 Position() const { return position_; }
    Quat Rotation() const { return rotation_; }

    /// Starts a cycle from time 0; does nothing while already playing.
    void Play();
    void Stop(ParticleStop how = ParticleStop::StopEmitting);
    void Clear();
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    void Simulate(float dt);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return emitting_; }
    /// Playing or with particles left to draw.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    /// Time within the current cycle, seconds.
    float Time() const { return time_; }

    const std::vector<Particle>& Particles() const { return particles_; }
    int ParticleCount() const { return static_cast<int>(particles_.size()); }
    Vec3 WorldPosition(const Particle& p) const;
    Color CurrentColor(const Particle& p) const;
    float CurrentSize(const Particle& p) const;
    /// The turn in the screen's plane now, radians.
    static float CurrentAngle(const Particle& p) { return p.angle + p.spin * p.age; }
    /// How much of its width a tumbling particle shows now, -1 to 1.
    static float CurrentTumble(const Particle& p);

private:
    Random& Rng() { return shared_ ? *shared_ : own_; }
    void EmitOne();
    void EmitSpan(float from, float to);

    ParticleEmitterSettings settings_;
    Random own_;
    Random* shared_ = nullptr;
    Vec3 position_{0.f};
    Quat rotation_ = Identity();
    std::vector<Particle> particles_;
    float time_ = 0.f;
    float rateCarry_ = 0.f;   ///< fraction of a particle owed by the rate
    bool playing_ = false;
    bool emitting_ = false;
};

} // namespace kb
