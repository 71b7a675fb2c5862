#pragma once
// Everything that shapes a particle system, with its defaults in one place.
// Content fills this struct (a ParticleSystem's `settings` in scene files,
// every member by the name it has here); a ParticleEmitter is the live
// simulation.
#include "engine/core/declaration.h"
#include "engine/renderer/color_range.h"
#include "engine/renderer/float_range.h"
#include "engine/renderer/keyed_curve.h"

#include <vector>

namespace kb {

enum class ParticleShapeKind {
    Point,    ///< from the emitter's origin in every direction
    Sphere,   ///< from inside a ball of `radius`, outwards from its centre
    Cone,     ///< from a disc of `radius` in the local xy plane, along +z, spreading to `angle` at the rim
};
enum class ParticleSpace { Local, World };
enum class ParticleBlend { Alpha, Additive };
/// Confetti: each particle one of three cut-outs (a ribbon, a triangle, a
/// round), turning in the screen's plane and tumbling (its width swings
/// through zero and back). Shard: jagged pieces that turn and tumble, for
/// something bursting apart.
enum class ParticleSprite { Disc, Square, Confetti, Shard };

template <> inline const std::vector<EnumName>& EnumNamesOf<ParticleShapeKind>() {
    static const std::vector<EnumName> names = {{"Point", 0}, {"Sphere", 1}, {"Cone", 2}};
    return names;
}
template <> inline const std::vector<EnumName>& EnumNamesOf<ParticleSpace>() {
    static const std::vector<EnumName> names = {{"Local", 0}, {"World", 1}};
    return names;
}
template <> inline const std::vector<EnumName>& EnumNamesOf<ParticleBlend>() {
    static const std::vector<EnumName> names = {{"Alpha", 0}, {"Additive", 1}};
    return names;
}
template <> inline const std::vector<EnumName>& EnumNamesOf<ParticleSprite>() {
    static const std::vector<EnumName> names = {{"Disc", 0}, {"Square", 1}, {"Confetti", 2}, {"Shard", 3}};
    return names;
}

struct ParticleShape {
    ParticleShapeKind kind = ParticleShapeKind::Cone;
    float radius = 1.f;    ///< metres
    float angle = 25.f;    ///< cone half-angle at the rim, degrees

    static void DeclareValue(ValueDeclaration<ParticleShape>& d) {
        d.Member("kind", &ParticleShape::kind).Member("radius", &ParticleShape::radius).Range(0, 1e4).Member("angle", &ParticleShape::angle).Range(0, 90);
    }
};

/// `count` particles when the cycle time passes `time` (seconds); bursts at
/// or after the duration never fire.
struct ParticleBurst {
    float time = 0.f;
    int count = 30;

    static void DeclareValue(ValueDeclaration<ParticleBurst>& d) {
        d.Member("time", &ParticleBurst::time).Range(0, 3600).Member("count", &ParticleBurst::count).Range(0, 100000);
    }
};

struct ParticleEmitterSettings {
    float duration = 5.f;          ///< length of one cycle, seconds
    bool looping = true;           ///< start a new cycle after each
    bool playOnAwake = true;       ///< read by whoever creates the emitter
    FloatRange startLifetime{5.f};
    FloatRange startSpeed{5.f};    ///< metres per second along the shape's direction
    FloatRange startSize{1.f};     ///< quad edge, metres
    ColorRange startColor;
    float gravityModifier = 0.f;   ///< times (0, -9.81, 0)
    float rateOverTime = 10.f;     ///< particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;
    ParticleShape shape;
    /// World: particles stay where they were born when the emitter moves.
    /// Local: they move with it.
    ParticleSpace simulationSpace = ParticleSpace::Local;
    ParticleBlend blend = ParticleBlend::Alpha;
    ParticleSprite sprite = ParticleSprite::Disc;
    ColorGradient colorOverLifetime;   ///< multiplies the start colour; empty = off
    FloatCurve sizeOverLifetime;       ///< multiplies the start size; empty = off

    static void DeclareValue(ValueDeclaration<ParticleEmitterSettings>& d);
};

} // namespace kb
