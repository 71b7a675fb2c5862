/*
 * Runs one particle emitter for a scene object. The emitter is built on demand by Emitter, from
 * the settings and a seed, and Play and OnStart go through it; Stop and Simulate do nothing while
 * there is none. Enabling and disabling move the component on and off the scene's list that the
 * render pass steps and draws from.
 */
#include "engine/render/particle_system.h"

#include "engine/core/services.h"
#include "engine/render/effect_switches.h"

#include <fmt/format.h>

namespace kb {

namespace {

// SplitMix64's finaliser: neighbouring keys give unrelated seeds.
uint64_t MixSeed(uint64_t x) {
    // Without this addition a key of 0 would stay 0 through the shifts and multiplications below.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}
} // namespace

void ParticleSystem::Declare(Declaration<ParticleSystem>& d) {
    d.Field("settings", &ParticleSystem::settings, "the effect: cycle, emission, shape, colours, sizes, space, playOnAwake")
        .Field("playWhileActive", &ParticleSystem::playWhileActive,
               "plays whenever the object becomes active, stops and clears when it is deactivated; default false")
        .Field("effect", &ParticleSystem::effect,
               "the settings switch that shows it: muzzleFlash, hitSparks, killBurst, confetti or trail; empty: always shown")
        .Valid(+[](const std::string& name) -> std::optional<std::string> {
            if (name.empty() || EffectSwitches::IndexOf(name) >= 0) return std::nullopt;
            return fmt::format("\"{}\" is no effect switch (muzzleFlash, hitSparks, killBurst, cameraShake, confetti, trail)", name);
        })
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", static_cast<void (ParticleSystem::*)()>(&ParticleSystem::Stop));
}

const ComponentList<ParticleSystem>& ParticleSystem::Live(const Scene& scene) { return ComponentList<ParticleSystem>::Of(scene); }

ParticleSystem::~ParticleSystem() { LeaveList(*this); }

void ParticleSystem::OnEnable() {
    // Keyed by creation, not by a fresh key, so switching an effect off and on does not move it to
    // the end.
    ComponentList<ParticleSystem>::Of(GetScene()).Add(this, CreationOrder());
    // The first enable waits for OnStart, after code has set the fields.
    if (awake_ && playWhileActive) Play();
}

void ParticleSystem::OnStart() {
    awake_ = true;
    // Built even when nothing plays yet, which fixes the emitter's copy of the settings at this
    // point.
    Emitter();
    if (settings.playOnAwake || playWhileActive) Play();
}

void ParticleSystem::OnDisable() {
    LeaveList(*this);
    // Without playWhileActive the emitter is left untouched and merely stops being stepped, so it
    // can go on later.
    if (playWhileActive && emitter_) emitter_->Stop(ParticleStop::StopEmittingAndClear);
}

ParticleEmitter& ParticleSystem::Emitter() {
    if (!emitter_) {
        // The creation order is mixed before the XOR because plain small numbers collide: run seed
        // 5 with order 1 and run seed 4 with order 0 both give 4.
        emitter_.emplace(settings, MixSeed(GetServices().RunSeed() ^ MixSeed(CreationOrder())));
        FollowTransform();
    }
    return *emitter_;
}

void ParticleSystem::FollowTransform() {
    const Transform& t = GetTransform();
    emitter_->SetTransform(t.Position(), t.Rotation());
}

void ParticleSystem::Play() {
    Emitter();
    if (emitter_->IsPlaying()) return;
    // The emitter may have been built long before, so its pose is refreshed before the first
    // particles are born.
    FollowTransform();
    emitter_->Play();
}

void ParticleSystem::Stop(ParticleStop how) {
    if (emitter_) emitter_->Stop(how);
}

void ParticleSystem::Simulate(float dt) {
    if (!emitter_) return;
    FollowTransform();
    emitter_->Simulate(dt);
}

} // namespace kb
