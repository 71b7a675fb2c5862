/*
 * Checks that a humanoid spawned from scene components stands, collapses, turns and comes back
 * after being switched off. The fixture adds physics to a scene, lays the ground, spawns one doll
 * and notes where each part starts. The tests then step in frames of 0.02 s and judge the doll by
 * the tilt or height of its hips and by how far its parts have strayed from those starts.
 */
#include "engine/math/math_util.h"
#include "physics_scene.h"
#include "scene_humanoid.h"

namespace kb {
namespace {

using test::kHips;
using test::kHumanoidParts;

using test::TiltDegrees;

class SceneHumanoid : public ::testing::Test {
protected:
    SceneHumanoid() {
        scene.AddSystem(&physics);
        SceneObject& ground = scene.CreateObject("Ground");
        ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        // The box is 1 m high and centred at -0.5, so its top is at y = 0 and the feet start 2 mm
        // above it.
        ground.AddBehaviour<BoxCollider>()->SetSize({200.f, 1.f, 200.f});
        doll = test::SpawnHumanoid(scene, *humanoid, {0.f, 0.002f, 0.f});
        for (int i = 0; i < kHumanoidParts; ++i) start[i] = doll.bodies[i]->GetTransform().Position();
    }

    void Run(float seconds) {
        // The quotient is rounded because float division can land just below a whole number, and
        // plain truncation would then drop a frame. 0.5 s gives 25 frames.
        for (int i = 0; i < int(std::lround(seconds / 0.02f)); ++i) scene.RunFrame(0.02f);
    }
    float MaxDisplacement() const {
        float d = 0.f;
        for (int i = 0; i < kHumanoidParts; ++i) d = std::max(d, Distance(doll.bodies[i]->GetTransform().Position(), start[i]));
        return d;
    }

    test::ErrorLog errors;
    // Declared before scene and so destroyed after it, because the scene is given a pointer to
    // this system.
    PhysicsSystem physics{test::AwakeWorld()};
    Scene scene;
    std::unique_ptr<Template> humanoid = test::HumanoidTemplate();
    test::ComponentHumanoid doll;
    std::array<Vec3, kHumanoidParts> start{};
};

TEST_F(SceneHumanoid, IsBuiltFromItsTemplateWithItsOwnBodies) {
    EXPECT_EQ(physics.BodyCount(), size_t(kHumanoidParts));
    // There are as many joints as bodies because the hips have one too, which ties them to the
    // world.
    EXPECT_EQ(physics.World().JointCount(), size_t(kHumanoidParts));
    for (int i = 0; i < kHumanoidParts; ++i) {
        ASSERT_NE(doll.bodies[i], nullptr) << test::HumanoidParts()[i].name;
        EXPECT_TRUE(doll.joints[i]->IsConnected()) << test::HumanoidParts()[i].name;
        // The parts are nested, so a body must not also take the colliders of the child parts,
        // which have bodies of their own.
        EXPECT_EQ(doll.bodies[i]->Colliders().size(), 1u) << "each part's own collider only";
        const int parent = test::HumanoidParts()[i].parent;
        EXPECT_EQ(doll.joints[i]->ConnectedBody(), parent >= 0 ? doll.bodies[parent] : nullptr) << "remapped to the copy";
    }
    EXPECT_EQ(physics.World().Body(doll.bodies[kHips]->Id())->Mass(), 10.f);
}

TEST_F(SceneHumanoid, StandsStillAtGameGainsForFiveSeconds) {
    float worstTilt = 0.f, worstMove = 0.f, worstMismatch = 0.f;
    for (int i = 0; i < 250; ++i) {
        scene.RunFrame(0.02f);
        // The worst value over all 250 frames is kept, so a sway that later recovers still counts.
        worstTilt = std::max(worstTilt, TiltDegrees(doll.bodies[kHips]->GetTransform().Rotation()));
        worstMove = std::max(worstMove, MaxDisplacement());
        for (Body* b : doll.bodies) worstMismatch = std::max(worstMismatch, Distance(b->GetTransform().Position(), b->Position()));
    }
    EXPECT_LT(worstTilt, 5.f);
    EXPECT_LT(worstMove, 0.5f);
    EXPECT_LT(worstMismatch, 1e-4f) << "every part's object is where its body is";
    EXPECT_TRUE(errors.lines.empty());
}

TEST_F(SceneHumanoid, CollapsesWhenItsDrivesAreSlackened) {
    Run(0.5f);
    // Only spring and damper drop, from 3000 and 100 to 3 each; the force limit is passed through
    // unchanged.
    for (DriveJoint* j : doll.joints) j->SetSlerpDrive({3.f, 3.f, j->SlerpDrive().maximumForce});
    Run(3.f);
    EXPECT_LT(doll.bodies[kHips]->GetTransform().Position().y, 0.6f * start[kHips].y);
}

TEST_F(SceneHumanoid, TurnsAroundWhenTheHipsTargetDoes) {
    Run(1.f);
    doll.joints[kHips]->SetTargetRotation(Euler(0, 180, 0));
    float worstTilt = 0.f;
    for (int i = 0; i < 100; ++i) {
        scene.RunFrame(0.02f);
        // Tilt compares only the up axes, so the turn about y adds nothing to it and any lean on
        // the way does.
        worstTilt = std::max(worstTilt, TiltDegrees(doll.bodies[kHips]->GetTransform().Rotation()));
    }
    EXPECT_LT(AngleBetween(doll.bodies[kHips]->GetTransform().Forward(), Vec3(0, 0, -1)), 10.f);
    EXPECT_LT(worstTilt, 10.f);
}

TEST_F(SceneHumanoid, ADisabledDollComesBackStanding) {
    Run(0.5f);
    doll.root->SetActive(false);
    // No frame runs between the switch and these counts, so bodies and joints must leave and
    // re-enter the world within SetActive itself.
    EXPECT_EQ(physics.World().BodyCount(), 0u);
    EXPECT_EQ(physics.World().JointCount(), 0u);
    doll.root->SetActive(true);
    EXPECT_EQ(physics.World().BodyCount(), size_t(kHumanoidParts));
    EXPECT_EQ(physics.World().JointCount(), size_t(kHumanoidParts));
    Run(2.f);
    EXPECT_LT(TiltDegrees(doll.bodies[kHips]->GetTransform().Rotation()), 5.f);
    EXPECT_LT(MaxDisplacement(), 0.5f);
}

} // namespace
} // namespace kb
