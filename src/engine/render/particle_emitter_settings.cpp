/*
 * Lists the particle effect's settings by name for content, with the bounds for its numbers.
 */
#include "engine/renderer/particle_emitter_settings.h"

#include "engine/core/behaviour.h" // OpsOf, for the members' value types

namespace kb {

// Range takes no name: it bounds the member declared just before it, so a new member must not be
// put between a member and its Range. Start speed and gravity may be negative, while durations,
// lifetimes, sizes, rates and the particle cap start at 0. Members such as bursts, shape and the
// over-lifetime ones carry no Range here.
void ParticleEmitterSettings::DeclareValue(ValueDeclaration<ParticleEmitterSettings>& d) {
    using S = ParticleEmitterSettings;
    // Bounds a designer never needs to pass; past them a level could not be built.
    d.Member("duration", &S::duration)
        .Range(0, 3600)
        .Member("looping", &S::looping)
        .Member("playOnAwake", &S::playOnAwake)
        .Member("startLifetime", &S::startLifetime)
        .Range(0, 3600)
        .Member("startSpeed", &S::startSpeed)
        .Range(-1e4, 1e4)
        .Member("startSize", &S::startSize)
        .Range(0, 1000)
        .Member("startColor", &S::startColor)
        .Member("gravityModifier", &S::gravityModifier)
        .Range(-1000, 1000)
        .Member("rateOverTime", &S::rateOverTime)
        .Range(0, 10000)
        .Member("bursts", &S::bursts)
        .Member("maxParticles", &S::maxParticles)
        .Range(0, 100000)
        .Member("shape", &S::shape)
        .Member("simulationSpace", &S::simulationSpace)
        .Member("blend", &S::blend)
        .Member("sprite", &S::sprite)
        .Member("colorOverLifetime", &S::colorOverLifetime)
        .Member("sizeOverLifetime", &S::sizeOverLifetime);
}

} // namespace kb
