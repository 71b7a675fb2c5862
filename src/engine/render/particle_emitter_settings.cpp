#include "engine/render/particle_emitter_settings.h"

#include "engine/core/behaviour.h" // OpsOf, for the members' value types

namespace kb {

void ParticleEmitterSettings::DeclareValue(ValueDeclaration<ParticleEmitterSettings>& d) {
    using S = ParticleEmitterSettings;
    d.Member("duration", &S::duration)
        .Member("looping", &S::looping)
        .Member("playOnAwake", &S::playOnAwake)
        .Member("startLifetime", &S::startLifetime)
        .Member("startSpeed", &S::startSpeed)
        .Member("startSize", &S::startSize)
        .Member("startColor", &S::startColor)
        .Member("gravityModifier", &S::gravityModifier)
        .Member("rateOverTime", &S::rateOverTime)
        .Member("bursts", &S::bursts)
        .Member("maxParticles", &S::maxParticles)
        .Member("shape", &S::shape)
        .Member("simulationSpace", &S::simulationSpace)
        .Member("blend", &S::blend)
        .Member("sprite", &S::sprite)
        .Member("colorOverLifetime", &S::colorOverLifetime)
        .Member("sizeOverLifetime", &S::sizeOverLifetime);
}

} // namespace kb
