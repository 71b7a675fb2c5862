/*
 * Advances particles through time and works out their look on demand. Simulate ages and moves the
 * living, then cuts the step into spans of the cycle; EmitSpan turns each span into burst and rate
 * counts, and Emit passes them to EmitOne one by one. The Current functions derive size, colour
 * and tumble from a particle's age, so nothing animated is stored.
 */
#include "engine/renderer/particle_emitter.h"

#include "engine/core/log.h"
#include "engine/math/math_util.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kb {

namespace {

constexpr float kGravity = -9.81f;
// A cycle shorter than this would spin the emission loop for nothing.
constexpr float kMinDuration = 1e-3f;
// However long a frame, a looping system replays at most this many cycles.
constexpr int kMaxCyclesPerStep = 8;
// Particles an emitter makes room for when it first plays.
constexpr int kReservedParticles = 64;

Vec3 RandomDirection(Random& random) {
    // A uniform height with a uniform turn about z spreads directions evenly over the sphere; the
    // max keeps rounding from giving sqrt a negative.
    float z = random.Range(-1.f, 1.f);
    float phi = random.Range(0.f, 2.f * std::numbers::pi_v<float>);
    float r = std::sqrt(std::max(0.f, 1.f - z * z));
    return Vec3(r * std::cos(phi), r * std::sin(phi), z);
}

} // namespace

ParticleEmitter::ParticleEmitter(ParticleEmitterSettings settings, uint64_t seed)
    : settings_(std::move(settings)), own_(seed) {}

ParticleEmitter::ParticleEmitter(ParticleEmitterSettings settings, Random& random)
    : settings_(std::move(settings)), shared_(&random) {}

void ParticleEmitter::SetTransform(Vec3 position, Quat rotation) {
    position_ = position;
    rotation_ = Normalized(rotation);
}

void ParticleEmitter::Play() {
    if (playing_) return;
    // Room for a short effect's particles at once, not grown one doubling a frame.
    if (particles_.capacity() == 0) particles_.reserve(size_t(std::clamp(settings_.maxParticles, 0, kReservedParticles)));
    playing_ = true;
    emitting_ = true;
    time_ = 0.f;
    // A fraction left over from the previous run would otherwise bring the first particle early.
    // Particles still alive are kept.
    rateCarry_ = 0.f;
}

void ParticleEmitter::Stop(ParticleStop how) {
    // Simulate does not look at playing_ before moving particles, so those left behind live out
    // their time.
    playing_ = false;
    emitting_ = false;
    if (how == ParticleStop::StopEmittingAndClear) Clear();
}

void ParticleEmitter::Clear() { particles_.clear(); }

void ParticleEmitter::Emit(int count) {
    if (count < 0) {
        Log::Error("particle emitter: cannot emit {} particles", count);
        return;
    }
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleEmitter::EmitOne() {
    // At the limit a particle is dropped, not postponed, and draws no random numbers.
    if (static_cast<int>(particles_.size()) >= settings_.maxParticles) return;
    Random& random = Rng();
    Particle p;
    // A zero lifetime would divide the over-life curves by zero.
    p.lifetime = std::max(settings_.startLifetime.Sample(random), 1e-4f);
    float speed = settings_.startSpeed.Sample(random);
    p.startSize = settings_.startSize.Sample(random);
    p.startColor = settings_.startColor.Sample(random);

    const ParticleShape& shape = settings_.shape;
    Vec3 local(0.f);
    Vec3 direction(0.f, 0.f, 1.f);
    switch (shape.kind) {
    case ParticleShapeKind::Point:
        direction = RandomDirection(random);
        break;
    case ParticleShapeKind::Sphere:
        direction = RandomDirection(random);
        // The cube root fills the ball evenly by volume: a draw of 0.125 lands at half the radius.
        local = direction * (shape.radius * std::cbrt(random.Value()));
        break;
    case ParticleShapeKind::Cone: {
        // The square root spreads births evenly over the disc. A draw of 0.25 gives rim 0.5, so
        // with radius 1 and angle 25 the particle starts 0.5 m out, tilted 12.5 degrees.
        float rim = std::sqrt(random.Value());
        float phi = random.Range(0.f, 2.f * std::numbers::pi_v<float>);
        Vec2 around(std::cos(phi), std::sin(phi));
        local = Vec3(around * (rim * shape.radius), 0.f);
        float tilt = std::clamp(shape.angle, 0.f, 90.f) * kDegToRad * rim;
        direction = Vec3(around * std::sin(tilt), std::cos(tilt));
        break;
    }
    }
    p.position = local;
    p.velocity = direction * speed;
    // Only turning sprites draw more numbers, so every other effect plays as before.
    if (settings_.sprite == ParticleSprite::Confetti || settings_.sprite == ParticleSprite::Shard) {
        constexpr float kTurn = 2.f * std::numbers::pi_v<float>;
        p.angle = random.Range(0.f, kTurn);
        p.spin = random.Range(-1.5f, 1.5f) * kTurn;
        // The rate is at least one turn a second either way, so zero is left to mean a sprite that
        // does not tumble.
        p.tumble = random.Range(1.f, 3.f) * kTurn * (random.Value() < 0.5f ? -1.f : 1.f);
        p.cut = random.Value();
    }
    if (settings_.simulationSpace == ParticleSpace::World) {
        p.position = position_ + rotation_ * p.position;
        p.velocity = rotation_ * p.velocity;
    }
    particles_.push_back(p);
}

void ParticleEmitter::EmitSpan(float from, float to) {
    for (const ParticleBurst& burst : settings_.bursts) {
        // The span includes its start but not its end, so a burst on the border of two steps fires
        // once, and one at time 0 fires in the first step.
        if (burst.time >= from && burst.time < to) Emit(burst.count);
    }
    rateCarry_ += std::max(0.f, settings_.rateOverTime) * (to - from);
    // Float steps rarely add up exactly (50 x 0.02 s is a hair under 1 s), so
    // a particle owed within rounding of a whole counts as whole.
    auto whole = static_cast<int>(std::floor(rateCarry_ + 1e-4f));
    // At 10 a second and steps of 0.016 s the carry grows by 0.16; the seventh step reaches 1.12,
    // emits one and keeps 0.12.
    rateCarry_ -= static_cast<float>(whole);
    Emit(whole);
}

void ParticleEmitter::Simulate(float dt) {
    // Written as a negation so that NaN is turned away too.
    if (!(dt > 0.f) || !std::isfinite(dt)) return;

    Vec3 gravity(0.f, kGravity * settings_.gravityModifier, 0.f);
    // WorldPosition rotates local positions back, so gravity is turned the opposite way first to
    // keep pointing down in the world.
    if (settings_.simulationSpace == ParticleSpace::Local) gravity = Inverse(rotation_) * gravity;
    std::erase_if(particles_, [dt](Particle& p) {
        p.age += dt;
        // Survivors are younger than their lifetime, which keeps age / lifetime below 1 for the
        // curves.
        return p.age >= p.lifetime;
    });
    for (Particle& p : particles_) {
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }

    if (emitting_) {
        float duration = std::max(settings_.duration, kMinDuration);
        float from = time_;
        float to = time_ + dt;
        // With a looping 5 s cycle, time 4.9 and a step of 0.2, this emits for 4.9 to 5, then for
        // 0 to 0.1, and leaves time_ at 0.1.
        for (int cycle = 0;; ++cycle) {
            float end = std::min(to, duration);
            EmitSpan(from, end);
            if (to < duration) {
                time_ = to;
                break;
            }
            if (!settings_.looping) {
                time_ = duration;
                emitting_ = false;
                break;
            }
            to -= duration;
            from = 0.f;
            if (cycle + 1 >= kMaxCyclesPerStep) {
                // Emission for the remaining time is skipped, but the position within the cycle is
                // kept.
                time_ = std::fmod(to, duration);
                break;
            }
        }
    }
    // Checked after emission, so particles born in the final step still hold the system playing.
    if (playing_ && !emitting_ && particles_.empty()) playing_ = false;
}

Vec3 ParticleEmitter::WorldPosition(const Particle& p) const {
    return settings_.simulationSpace == ParticleSpace::World ? p.position : position_ + rotation_ * p.position;
}

Color ParticleEmitter::CurrentColor(const Particle& p) const {
    if (settings_.colorOverLifetime.Empty()) return p.startColor;
    return p.startColor * settings_.colorOverLifetime.Evaluate(p.age / p.lifetime);
}

float ParticleEmitter::CurrentTumble(const Particle& p) {
    // The cosine is 1 at birth, so a tumbling sprite starts at full width; negative values show it
    // turned over.
    return p.tumble == 0.f ? 1.f : std::cos(p.tumble * p.age);
}

float ParticleEmitter::CurrentSize(const Particle& p) const {
    if (settings_.sizeOverLifetime.Empty()) return p.startSize;
    return p.startSize * settings_.sizeOverLifetime.Evaluate(p.age / p.lifetime);
}

} // namespace kb
