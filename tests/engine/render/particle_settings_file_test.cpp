// A particle effect's settings come from scene files: every member by its
// name, ranges, colour ranges, bursts, the shape and the curves; the
// values survive a save and a load.
#include "engine/content/content_test_env.h"
#include "engine/content/content_writer.h"
#include "engine/core/scene.h"
#include "engine/render/particle_system.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// Two members are left out on purpose, startSize and the shape's angle, so that the checks can
// also see defaults survive a partial map. The two start colours use both notations, a hex string
// and a list of three numbers, and neither gives an alpha.
constexpr const char* kEffect = R"(objects:
  - name: Confetti
    components:
      - ParticleSystem:
          playWhileActive: true
          settings:
            duration: 2
            looping: false
            playOnAwake: false
            startLifetime: { min: 2, max: 3 }
            startSpeed: { min: 6, max: 6 }
            startColor: { a: "#ff0000", b: [0, 0, 1] }
            gravityModifier: 0.5
            rateOverTime: 0
            bursts: [{ time: 0, count: 80 }, { time: 1.5, count: 7 }]
            maxParticles: 300
            shape: { kind: Sphere, radius: 2 }
            simulationSpace: World
            blend: Additive
            sprite: Square
            colorOverLifetime: { keys: [{ time: 0, value: [1, 1, 1, 1] }, { time: 1, value: [1, 1, 1, 0] }] }
            sizeOverLifetime: { keys: [{ time: 0, value: 1 }, { time: 1, value: 0.4 }] }
)";

class ParticleSettingsFileTest : public ::testing::Test {
protected:
    // The component type is registered before the environment is built, and both are done before a
    // test loads any text.
    ParticleSettingsFileTest() {
        RegisterTypes<ParticleSystem>();
        env.Build();
    }
    // Gives back a copy of the settings, because the loaded scene goes away when this returns. A
    // scene that fails to load gives default settings, so the caller's value checks fail instead
    // of the test crashing. The first root must carry a ParticleSystem.
    ParticleEmitterSettings Loaded(const std::string& text) {
        auto stored = env.LoadScene(text);
        if (!stored) return {};
        return stored->Roots()[0]->GetBehaviour<ParticleSystem>()->settings;
    }
    ContentTestEnv env;
};

// Shared by the read test and the save test, so both are held to the same values.
void ExpectTheEffect(const ParticleEmitterSettings& s) {
    EXPECT_FLOAT_EQ(s.duration, 2.f);
    EXPECT_FALSE(s.looping);
    EXPECT_FALSE(s.playOnAwake);
    EXPECT_FLOAT_EQ(s.startLifetime.min, 2.f);
    EXPECT_FLOAT_EQ(s.startLifetime.max, 3.f);
    EXPECT_FLOAT_EQ(s.startSpeed.max, 6.f);
    EXPECT_FLOAT_EQ(s.startSize.min, 1.f); // left out: the default
    EXPECT_EQ(s.startColor.a, Color(1, 0, 0, 1));
    EXPECT_EQ(s.startColor.b, Color(0, 0, 1, 1));
    EXPECT_FLOAT_EQ(s.gravityModifier, 0.5f);
    EXPECT_FLOAT_EQ(s.rateOverTime, 0.f);
    // The size is asserted because element 1 is read next. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    ASSERT_EQ(s.bursts.size(), 2u);
    EXPECT_FLOAT_EQ(s.bursts[1].time, 1.5f);
    EXPECT_EQ(s.bursts[1].count, 7);
    EXPECT_EQ(s.maxParticles, 300);
    EXPECT_EQ(s.shape.kind, ParticleShapeKind::Sphere);
    EXPECT_FLOAT_EQ(s.shape.radius, 2.f);
    EXPECT_FLOAT_EQ(s.shape.angle, 25.f);
    EXPECT_EQ(s.simulationSpace, ParticleSpace::World);
    EXPECT_EQ(s.blend, ParticleBlend::Additive);
    EXPECT_EQ(s.sprite, ParticleSprite::Square);
    // Halfway between alpha 1 at time 0 and alpha 0 at time 1.
    EXPECT_FLOAT_EQ(s.colorOverLifetime.Evaluate(0.5f).w, 0.5f);
    // Halfway from 1 to 0.4 is 1 - 0.5 * 0.6 = 0.7; past the last key, at time 2, the last value
    // holds.
    EXPECT_FLOAT_EQ(s.sizeOverLifetime.Evaluate(0.5f), 0.7f);
    EXPECT_FLOAT_EQ(s.sizeOverLifetime.Evaluate(2.f), 0.4f);
}

TEST_F(ParticleSettingsFileTest, EveryMemberIsReadByItsName) {
    ParticleEmitterSettings s = Loaded(kEffect);
    // The message is only built when the check fails, so element 0 is never read from an empty
    // list.
    EXPECT_TRUE(env.faults.All().empty()) << env.faults.All()[0].Format();
    ExpectTheEffect(s);
}

TEST_F(ParticleSettingsFileTest, SavedSettingsLoadTheSame) {
    auto stored = env.LoadScene(kEffect);
    ASSERT_TRUE(stored);
    ContentWriter writer(&env.settings);
    // The writer is handed pointers into the loaded scene, so that scene has to stay alive until
    // the text is made.
    std::vector<const SceneObject*> roots;
    for (const SceneObject* r : stored->Roots()) roots.push_back(r);
    const std::string text = writer.SceneText(roots);
    ExpectTheEffect(Loaded(text));
    // Checked after the second load, so that a fault in the written text shows up here together
    // with that text.
    EXPECT_TRUE(env.faults.All().empty()) << text;
}

TEST_F(ParticleSettingsFileTest, BadMembersAreFaultsWithTheirPlace) {
    Loaded(R"(objects:
  - components:
      - ParticleSystem:
          settings:
            shape: { kind: Cube }
            startSpeed: { low: 1 }
            bursts: [{ time: 0, count: many }]
)");
    EXPECT_EQ(env.FaultsOf("scenes/test.yaml"),
              (std::vector<std::string>{"5:28: expected one of Point, Sphere, Cone, got \"Cube\"", "6:27: unknown member \"low\"",
                                        "7:40: expected a whole number, got \"many\""}));
}

} // namespace
} // namespace kb
