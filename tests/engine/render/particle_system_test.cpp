/*
 * Runs particle effects through whole scene frames and checks when they play, pause, clear and
 * emit. Effects are built by AddEffect, mostly from the steady settings of Stream, then the
 * fixture's Frames steps the scene and the tests read the component's emitter or the frame's view.
 * A frame lasts 0.02 s, so 50 particles a second makes one per frame, and most expected counts are
 * simply the number of frames played. The view lists only effects on active objects that have
 * particles, so it is checked separately from the emitter's own count.
 */
#include "headless_scene_fixture.h"

#include "engine/render/particle_system.h"

namespace kb {
namespace {

class ParticleSystemTest : public HeadlessSceneFixture {
protected:
    ParticleSystemTest() { AddCamera("Camera", true); }

    /// A steady stream: 50 particles a second that live 10 s, from a point.
    static ParticleEmitterSettings Stream() {
        // With no speed and a point shape a particle is born at the emitter and does not leave it
        // by itself. The lifetime and the duration both outlast the frames a test runs, so no
        // particle dies and no cycle ends in the middle of a count.
        ParticleEmitterSettings s;
        s.rateOverTime = 50.f;
        s.startLifetime = 10.f;
        s.startSpeed = 0.f;
        s.shape = {ParticleShapeKind::Point, 0.f, 0.f};
        s.duration = 100.f;
        return s;
    }
    // The settings go in after the component is added, which works because playing on awake waits
    // for the first frame. The scene owns the component; the reference is good while its object
    // lives.
    ParticleSystem& AddEffect(ParticleEmitterSettings settings = Stream(), bool playWhileActive = false) {
        auto* p = GetScene().CreateObject("Effect").AddBehaviour<ParticleSystem>();
        p->settings = std::move(settings);
        p->playWhileActive = playWhileActive;
        return *p;
    }
};

TEST_F(ParticleSystemTest, PlaysOnAwakeBeforeTheFirstFrameOnlyWhenAskedTo) {
    ParticleSystem& awake = AddEffect();
    ParticleEmitterSettings quiet = Stream();
    quiet.playOnAwake = false;
    ParticleSystem& asked = AddEffect(quiet);
    // Fields set in code after the component was added still count: nothing
    // has played yet.
    EXPECT_FALSE(awake.IsPlaying());
    Frames(1);
    EXPECT_TRUE(awake.IsPlaying());
    EXPECT_EQ(awake.Emitter().ParticleCount(), 1);   // 50/s over 0.02 s
    EXPECT_FALSE(asked.IsPlaying());
    // Playing by hand starts the stream at once, and the five frames that follow give five
    // particles.
    asked.Play();
    EXPECT_TRUE(asked.IsPlaying());
    Frames(5);
    EXPECT_EQ(asked.Emitter().ParticleCount(), 5);
    asked.Stop();
    EXPECT_FALSE(asked.IsPlaying());
    Frames(1);
    EXPECT_EQ(asked.Emitter().ParticleCount(), 5);   // stopped emitting; the rest live on
    EXPECT_TRUE(asked.IsAlive());
}

TEST_F(ParticleSystemTest, PlayWhileActiveStopsAndClearsWhenDeactivatedAndPlaysAgain) {
    ParticleEmitterSettings s = Stream();
    s.playOnAwake = false;
    ParticleSystem& effect = AddEffect(s, true);
    // playOnAwake is off here, so it is playWhileActive alone that starts the effect.
    Frames(10);
    ASSERT_TRUE(effect.IsPlaying());
    EXPECT_EQ(effect.Emitter().ParticleCount(), 10);
    EXPECT_EQ(View().particles.size(), 1u);

    // Deactivating takes effect inside the call: the effect is stopped and empty before another
    // frame runs.
    effect.Owner().SetActive(false);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_EQ(effect.Emitter().ParticleCount(), 0);
    Frames(3);
    EXPECT_FALSE(effect.IsPlaying());
    EXPECT_TRUE(View().particles.empty());

    effect.Owner().SetActive(true);
    EXPECT_TRUE(effect.IsPlaying());
    // The effect starts over from time 0 instead of resuming, so the four particles counted below
    // are all new.
    EXPECT_EQ(effect.Emitter().Time(), 0.f);
    Frames(4);
    EXPECT_EQ(effect.Emitter().ParticleCount(), 4);
}

TEST_F(ParticleSystemTest, WithoutPlayWhileActiveAnInactiveEffectIsOnlyPaused) {
    ParticleSystem& effect = AddEffect();
    Frames(10);
    effect.Owner().SetActive(false);
    Frames(5);
    // A paused effect still reports that it is playing. Its clock stays at 10 frames, 0.2 s, and
    // its particles are kept, but the view leaves it out; five more active frames then bring 10 to
    // 15.
    EXPECT_TRUE(effect.IsPlaying());
    EXPECT_EQ(effect.Emitter().ParticleCount(), 10);
    EXPECT_NEAR(effect.Emitter().Time(), 10 * kDt, 1e-5f);
    EXPECT_TRUE(View().particles.empty());
    effect.Owner().SetActive(true);
    Frames(5);
    EXPECT_EQ(effect.Emitter().ParticleCount(), 15);
}

TEST_F(ParticleSystemTest, StepsWithTheScaledFrameDelta) {
    ParticleSystem& effect = AddEffect();
    // Each frame advances the effect by 0.02 * 0.5 = 0.01 s, so ten frames make 0.1 s, and 0.1 s
    // at 50 a second is 5 particles.
    GetScene().GetTime().timeScale = 0.5f;
    Frames(10);
    EXPECT_NEAR(effect.Emitter().Time(), 10 * kDt * 0.5f, 1e-5f);
    EXPECT_EQ(effect.Emitter().ParticleCount(), 5);
}

TEST_F(ParticleSystemTest, FollowsItsObjectInWorldAndLocalSpace) {
    for (ParticleSpace space : {ParticleSpace::World, ParticleSpace::Local}) {
        SCOPED_TRACE(space == ParticleSpace::World ? "world" : "local");
        ParticleEmitterSettings s = Stream();
        s.simulationSpace = space;
        ParticleSystem& effect = AddEffect(s);
        SceneObject& parent = GetScene().CreateObject("Gun");
        effect.GetTransform().SetParent(&parent.GetTransform());
        // The parent is moved before the first frame, so the first particle must be born at the
        // parent's place even though the effect's own object was never moved.
        parent.GetTransform().SetPosition(Vec3(1, 0, 0));
        Frames(1);
        ASSERT_EQ(effect.Emitter().ParticleCount(), 1);
        const Particle& first = effect.Emitter().Particles()[0];
        EXPECT_LT(glm::length(effect.Emitter().WorldPosition(first) - Vec3(1, 0, 0)), 1e-5f);

        parent.GetTransform().SetPosition(Vec3(1, 3, 0));
        Frames(1);
        ASSERT_EQ(effect.Emitter().ParticleCount(), 2);
        // Both particles are looked up again after the frame, since emitting may have changed the
        // list behind the earlier reference.
        const ParticleEmitter& e = effect.Emitter();
        Vec3 old = e.WorldPosition(e.Particles()[0]);
        EXPECT_LT(glm::length(e.WorldPosition(e.Particles()[1]) - Vec3(1, 3, 0)), 1e-5f);
        // World-space particles stay where they were born; local ones move along.
        Vec3 expected = space == ParticleSpace::World ? Vec3(1, 0, 0) : Vec3(1, 3, 0);
        EXPECT_LT(glm::length(old - expected), 1e-5f);
        // Switched off so that this pass's effect does not run on during the next pass.
        effect.Owner().SetActive(false);
        parent.SetActive(false);
    }
}

TEST_F(ParticleSystemTest, ACopyGetsItsOwnEffectFromTheSettings) {
    ParticleEmitterSettings s = Stream();
    // With playOnAwake off the original stays idle and empty, so any particle seen in the copy
    // comes from the copy's own emitter.
    s.playOnAwake = false;
    s.bursts = {{0.f, 7}};
    s.rateOverTime = 0.f;
    ParticleSystem& original = AddEffect(s);
    original.Owner().GetTransform().SetPosition(Vec3(0, 2, 0));
    Frames(1);
    SceneObject& copy = GetScene().Instantiate(original.Owner(), Vec3(4, 0, 0), Identity());
    auto* flash = copy.GetBehaviour<ParticleSystem>();
    ASSERT_NE(flash, nullptr);
    flash->Invoke("Play", 0.f);   // by name, as a scene event would
    Frames(1);
    EXPECT_TRUE(flash->IsPlaying());
    EXPECT_FALSE(original.IsPlaying());
    // The burst at time 0 fires in the first frame played, and a rate of 0 adds nothing to its 7.
    EXPECT_EQ(flash->Emitter().ParticleCount(), 7);
    EXPECT_LT(glm::length(flash->Emitter().Position() - Vec3(4, 0, 0)), 1e-5f);
    EXPECT_EQ(original.Emitter().ParticleCount(), 0);
}

TEST_F(ParticleSystemTest, EffectsWithTheSameSettingsDrawTheirOwnRandomNumbers) {
    ParticleEmitterSettings s = Stream();
    // A sphere shape gives each particle a random place. Both objects stand at the same spot with
    // equal settings, so only different random numbers can set the pairs apart.
    s.shape = {ParticleShapeKind::Sphere, 1.f, 0.f};
    s.rateOverTime = 0.f;
    s.bursts = {{0.f, 3}};
    ParticleSystem& a = AddEffect(s);
    ParticleSystem& b = AddEffect(s);
    Frames(1);
    ASSERT_EQ(a.Emitter().ParticleCount(), 3);
    ASSERT_EQ(b.Emitter().ParticleCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(glm::length(a.Emitter().Particles()[i].position - b.Emitter().Particles()[i].position), 1e-3f);
}

} // namespace
} // namespace kb
