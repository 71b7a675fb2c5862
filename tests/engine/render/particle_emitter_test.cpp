/*
 * Drives a particle emitter directly, without a scene or a renderer: settings and a seed go in,
 * Simulate moves the clock, and counts, particles and state flags are read back. Particles arrive
 * in two ways. After Play, the rate and the bursts give birth to them inside Simulate; Emit adds
 * them at once, playing or not. One born inside a Simulate call still has age 0 when that call
 * ends, and the expected numbers count on this. Apart from the seed and confetti tests, the cases
 * start from Quiet() and switch on what they examine.
 */
#include "engine/renderer/particle_emitter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kb {
namespace {

// Without rate or speed, and with every birth at one point, a test sees only the effect it sets up
// itself. The 10 s lifetime outlasts the runs that keep it, the longest being 3 s, so there the
// live count equals the number emitted.
ParticleEmitterSettings Quiet() {
    ParticleEmitterSettings s;
    s.rateOverTime = 0.f;
    s.startSpeed = 0.f;
    s.startLifetime = 10.f;
    s.shape.kind = ParticleShapeKind::Point;
    return s;
}

// Returns the live count after the last step, not the number born, so the two agree only while no
// particle has died or been cleared.
int Step(ParticleEmitter& e, float dt, int steps) {
    for (int i = 0; i < steps; ++i) e.Simulate(dt);
    return e.ParticleCount();
}

TEST(ParticleEmitter, BurstsFireOncePerCycleWhenTheirTimeIsPassed) {
    struct Case {
        const char* name;
        std::vector<ParticleBurst> bursts;
        bool looping;
        float duration, dt;
        int steps, expected;
    };
    // A step covers the time from its start up to, but not including, its end. Five steps of 0.1 s
    // reach 0.5 and leave the burst at 0.5 waiting; the sixth fires it. The looping cases use
    // 0.125 and 0.25, which floats hold exactly, so steps end right on the cycle's edge: 24 x
    // 0.125 s is three cycles, giving 3 x 5 = 15 and not yet a fourth burst. A burst at the
    // duration itself lies outside every cycle.
    const Case cases[] = {
        {"burst at 0 fires in the first step", {{0.f, 12}}, false, 1.f, 0.1f, 1, 12},
        {"later burst waits for its time", {{0.5f, 7}}, false, 1.f, 0.1f, 5, 0},
        {"later burst fires once passed", {{0.5f, 7}}, false, 1.f, 0.1f, 6, 7},
        {"two bursts", {{0.f, 3}, {0.25f, 4}}, false, 1.f, 0.1f, 10, 7},
        {"no loop: once only", {{0.f, 5}}, false, 1.f, 0.1f, 30, 5},
        {"looping: again each cycle", {{0.f, 5}}, true, 1.f, 0.125f, 24, 15},
        {"burst at the duration never fires", {{1.f, 9}}, true, 1.f, 0.25f, 12, 0},
    };
    for (const Case& c : cases) {
        ParticleEmitterSettings s = Quiet();
        s.bursts = c.bursts;
        s.looping = c.looping;
        s.duration = c.duration;
        ParticleEmitter e(s, 3);
        e.Play();
        EXPECT_EQ(Step(e, c.dt, c.steps), c.expected) << c.name;
    }
}

TEST(ParticleEmitter, RateOverTimeEmitsRateTimesElapsedTime) {
    struct Case {
        float rate, dt;
        int steps, expected;
    };
    // 0.016 s steps at 10/s owe fractions that carry over: 100 steps = 1.6 s = 16 particles.
    for (Case c : {Case{10.f, 0.016f, 100, 16}, Case{50.f, 0.02f, 50, 50}, Case{3.f, 0.5f, 4, 6}, Case{0.f, 0.1f, 10, 0}}) {
        ParticleEmitterSettings s = Quiet();
        s.rateOverTime = c.rate;
        // Far longer than the 2 s of the longest case, so no cycle ends during the count.
        s.duration = 100.f;
        ParticleEmitter e(s, 1);
        e.Play();
        EXPECT_EQ(Step(e, c.dt, c.steps), c.expected) << c.rate << "/s, " << c.steps << " x " << c.dt;
    }
}

TEST(ParticleEmitter, ParticlesDieWhenTheirLifetimeIsUsed) {
    ParticleEmitterSettings s = Quiet();
    s.startLifetime = 1.f;
    // The burst comes in the first step and emission is over after 0.5 s, while the particles live
    // on to 1 s. That gap lets the test tell emitting from playing.
    s.bursts = {{0.f, 4}};
    s.looping = false;
    s.duration = 0.5f;
    ParticleEmitter e(s, 1);
    e.Play();
    e.Simulate(0.25f);   // born at age 0
    EXPECT_EQ(e.ParticleCount(), 4);
    EXPECT_EQ(Step(e, 0.25f, 3), 4);   // age 0.75
    // The clock stands at 1.0 s, past the duration. An emitter that ran out by itself still counts
    // as playing until its last particle is gone, unlike one ended by Stop().
    EXPECT_TRUE(e.IsPlaying());
    EXPECT_FALSE(e.IsEmitting());
    // Death comes when the age reaches the lifetime, not one step after it.
    EXPECT_EQ(Step(e, 0.25f, 1), 0);   // age 1.0
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_FALSE(e.IsAlive());
}

TEST(ParticleEmitter, LifetimeRangesGiveEachParticleItsOwnSpan) {
    ParticleEmitterSettings s = Quiet();
    s.startLifetime = FloatRange(0.5f, 1.5f);
    ParticleEmitter e(s, 9);
    // Emit works without Play, and Simulate ages these particles although the emitter isn't
    // playing.
    e.Emit(200);
    for (const Particle& p : e.Particles()) {
        EXPECT_GE(p.lifetime, 0.5f);
        EXPECT_LE(p.lifetime, 1.5f);
    }
    Step(e, 0.1f, 10);   // age 1.0: roughly half are gone
    // With lifetimes spread evenly over 0.5 to 1.5, about 100 of the 200 outlive age 1.0. The wide
    // limits leave room for the spread of random draws.
    EXPECT_GT(e.ParticleCount(), 60);
    EXPECT_LT(e.ParticleCount(), 140);
    for (const Particle& p : e.Particles()) EXPECT_GT(p.lifetime, p.age);
}

TEST(ParticleEmitter, GravityModifierPullsDownAtScaledG) {
    struct Case {
        float modifier;
        ParticleSpace space;
        Quat rotation;
    };
    // The turned emitters check that gravity follows the world's down and not the emitter's own
    // axes. In local space the pull has to be turned into the emitter's frame for x and z to stay
    // put in the world.
    for (Case c : {Case{1.f, ParticleSpace::World, Identity()}, Case{0.5f, ParticleSpace::World, Euler(0, 0, 90)},
                   Case{2.f, ParticleSpace::Local, Euler(30, 45, 0)}, Case{0.f, ParticleSpace::World, Identity()}}) {
        ParticleEmitterSettings s = Quiet();
        s.gravityModifier = c.modifier;
        s.simulationSpace = c.space;
        ParticleEmitter e(s, 1);
        e.SetTransform(Vec3(1, 2, 3), c.rotation);
        e.Emit(1);
        const float dt = 0.01f;
        const int steps = 100;
        Step(e, dt, steps);
        // Read through WorldPosition because a local particle's stored position is relative to the
        // emitter. For modifier 1 the drop is 9.81 x 0.0001 x 5050 = 4.954, so y ends near -2.954;
        // the exact parabola would give 4.905, well outside the tolerance.
        Vec3 world = e.WorldPosition(e.Particles().front());
        // Semi-implicit Euler: y drops by g·m·dt²·n(n+1)/2.
        float expected = 2.f - 9.81f * c.modifier * dt * dt * steps * (steps + 1) / 2.f;
        EXPECT_NEAR(world.y, expected, 1e-3f) << c.modifier;
        EXPECT_NEAR(world.x, 1.f, 1e-3f);
        EXPECT_NEAR(world.z, 3.f, 1e-3f);
    }
}

TEST(ParticleEmitter, WorldSpaceParticlesStayBehindAMovingEmitterLocalOnesFollow) {
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        ParticleEmitterSettings s = Quiet();
        s.simulationSpace = space;
        ParticleEmitter e(s, 1);
        e.SetTransform(Vec3(0, 0, 0), Identity());
        e.Emit(1);
        // The emitter moves after the birth. A world particle keeps the place where it was born, x
        // = 0, while a local one is carried along to x = 5.
        e.SetTransform(Vec3(5, 0, 0), Identity());
        e.Simulate(0.1f);
        float x = e.WorldPosition(e.Particles().front()).x;
        EXPECT_NEAR(x, space == ParticleSpace::World ? 0.f : 5.f, 1e-5f);
    }
}

TEST(ParticleEmitter, ShapesPlaceAndAimTheirParticles) {
    ParticleEmitterSettings s = Quiet();
    s.startSpeed = 2.f;
    s.shape = {ParticleShapeKind::Cone, 0.5f, 30.f};
    ParticleEmitter cone(s, 5);
    // No Simulate follows, so the positions are those at birth, before the velocity has moved
    // anything.
    cone.Emit(300);
    for (const Particle& p : cone.Particles()) {
        // The cone's particles start on a disc of radius 0.5 in the plane z = 0 and head towards
        // +z.
        EXPECT_LE(glm::length(Vec2(p.position)), 0.5f + 1e-5f);
        EXPECT_NEAR(p.position.z, 0.f, 1e-6f);
        EXPECT_NEAR(glm::length(p.velocity), 2.f, 1e-4f);
        // Velocity z over the speed 2 is the cosine of the angle to the axis. It falls as the
        // angle grows, so staying within 30 degrees means at least 0.866.
        EXPECT_GE(p.velocity.z / 2.f, std::cos(30.f * kDegToRad) - 1e-4f);   // within the cone
    }
    s.shape = {ParticleShapeKind::Sphere, 2.f, 0.f};
    ParticleEmitter sphere(s, 5);
    sphere.Emit(300);
    for (const Particle& p : sphere.Particles()) {
        EXPECT_LE(glm::length(p.position), 2.f + 1e-4f);
        // Outwards from the centre.
        if (glm::length(p.position) > 1e-3f) {
            EXPECT_GT(glm::dot(p.position, p.velocity), 0.f);
        }
    }
}

TEST(ParticleEmitter, StartValuesAndOverLifetimeCurves) {
    ParticleEmitterSettings s = Quiet();
    s.startLifetime = 2.f;
    s.startSize = 0.5f;
    s.startColor = Color(1.f, 0.5f, 0.f, 1.f);
    s.colorOverLifetime = ColorGradient{{0.f, Color(1.f)}, {1.f, Color(1.f, 1.f, 1.f, 0.f)}};
    s.sizeOverLifetime = FloatCurve{{0.f, 1.f}, {1.f, 3.f}};
    ParticleEmitter e(s, 1);
    e.Emit(1);
    e.Simulate(1.f);   // half its life
    const Particle& p = e.Particles().front();
    // Halfway, the gradient gives (1, 1, 1, 0.5), which multiplies the start colour channel by
    // channel, alpha included.
    EXPECT_EQ(e.CurrentColor(p), Color(1.f, 0.5f, 0.f, 0.5f));
    // The curve scales the start size rather than replacing it: 2 halfway between 1 and 3, times
    // 0.5, is 1.
    EXPECT_FLOAT_EQ(e.CurrentSize(p), 1.f);
}

TEST(ParticleEmitter, PlayStopAndTheParticleCap) {
    ParticleEmitterSettings s = Quiet();
    s.rateOverTime = 100.f;
    s.maxParticles = 30;
    ParticleEmitter e(s, 1);
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_EQ(Step(e, 0.1f, 5), 0);   // nothing until played
    e.Play();
    EXPECT_TRUE(e.IsPlaying());
    // Half a second at 100/s asks for 50 particles; the cap drops what exceeds 30.
    EXPECT_EQ(Step(e, 0.1f, 5), 30);   // capped
    e.Stop();
    EXPECT_FALSE(e.IsPlaying());
    EXPECT_TRUE(e.IsAlive());
    EXPECT_EQ(Step(e, 0.1f, 5), 30);   // no new ones, old ones live on
    e.Play();
    // Clearing removes the particles at once, without waiting for a Simulate call.
    e.Stop(ParticleStop::StopEmittingAndClear);
    EXPECT_EQ(e.ParticleCount(), 0);
    EXPECT_FALSE(e.IsAlive());
}

TEST(ParticleEmitter, SameSeedSameParticlesAndASharedGeneratorAdvances) {
    ParticleEmitterSettings s;
    s.startSpeed = FloatRange(1.f, 5.f);
    s.startColor = ColorRange(Color(1.f, 0.f, 0.f, 1.f), Color(0.f, 0.f, 1.f, 1.f));
    ParticleEmitter a(s, 77), b(s, 77);
    a.Play();
    b.Play();
    Step(a, 0.05f, 40);
    Step(b, 0.05f, 40);
    // Has to stop the test on a mismatch, since the loop indexes both lists by a's count.
    ASSERT_EQ(a.ParticleCount(), b.ParticleCount());
    for (int i = 0; i < a.ParticleCount(); ++i) {
        EXPECT_EQ(a.Particles()[static_cast<std::size_t>(i)].position, b.Particles()[static_cast<std::size_t>(i)].position);
        EXPECT_EQ(a.Particles()[static_cast<std::size_t>(i)].startColor, b.Particles()[static_cast<std::size_t>(i)].startColor);
    }
    Random game(5);
    // A twin of game with the same seed that nothing else draws from. If the emitter worked on a
    // copy of game, the two would still give the same next number.
    Random reference(5);
    ParticleEmitter shared(s, game);
    shared.Emit(3);
    EXPECT_NE(game.Range(0, 1'000'000), reference.Range(0, 1'000'000));
}

TEST(ParticleEmitter, BadStepsAndCountsChangeNothing) {
    ParticleEmitterSettings s = Quiet();
    s.rateOverTime = 10.f;
    ParticleEmitter e(s, 1);
    e.Play();
    e.Simulate(0.f);
    e.Simulate(-1.f);
    // A NaN added to the clock would stay there for good, since every later sum is NaN too.
    e.Simulate(std::nanf(""));
    e.Emit(-5);
    EXPECT_EQ(e.ParticleCount(), 0);
    EXPECT_FLOAT_EQ(e.Time(), 0.f);
}

} // namespace
} // namespace kb

namespace kb {
namespace {

TEST(ParticleEmitter, ConfettiTurnsTumblesAndComesInSeveralCutsWhileDiscsDoNot) {
    ParticleEmitterSettings s;
    s.rateOverTime = 0.f;
    s.bursts = {{0.f, 60}};
    s.startLifetime = 10.f;
    s.sprite = ParticleSprite::Confetti;
    ParticleEmitter confetti(s, 7);
    confetti.Play();
    confetti.Simulate(0.1f);
    confetti.Simulate(0.1f);   // born at age 0, showing their whole width; a step later they tumble
    ASSERT_EQ(confetti.ParticleCount(), 60);
    int ribbons = 0, triangles = 0, rounds = 0, flat = 0;
    for (const Particle& p : confetti.Particles()) {
        EXPECT_NE(p.spin, 0.f);
        (p.cut < 0.45f ? ribbons : p.cut < 0.8f ? triangles : rounds) += 1;
        // The tumble's size is the share of the width that is showing, so a value near 1 is a
        // particle seen face on. A few of the 60 may be caught that way, hence more than 50 and
        // not all.
        flat += std::abs(ParticleEmitter::CurrentTumble(p)) < 0.999f;
    }
    EXPECT_GT(ribbons, 0);
    EXPECT_GT(triangles, 0);
    EXPECT_GT(rounds, 0);
    EXPECT_GT(flat, 50) << "a tumbling particle shows less than its whole width";

    // A disc draws no extra numbers: its particles are born where they were before turning sprites existed.
    s.sprite = ParticleSprite::Disc;
    ParticleEmitter disc(s, 7), square(s, 7);
    // Changed before Play, so the sprite is already Square when the burst is born. Both emitters
    // share seed 7, and equal positions show that neither sprite takes extra draws.
    square.MutableSettings().sprite = ParticleSprite::Square;
    disc.Play();
    square.Play();
    disc.Simulate(0.1f);
    square.Simulate(0.1f);
    for (std::size_t i = 0; i < disc.Particles().size(); ++i) {
        EXPECT_EQ(disc.Particles()[i].spin, 0.f);
        EXPECT_EQ(disc.Particles()[i].position, square.Particles()[i].position);
    }
    EXPECT_NE(confetti.Particles()[1].position, disc.Particles()[1].position) << "the turning draws come between particles";
}

} // namespace
} // namespace kb
