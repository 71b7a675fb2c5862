#include "engine/physics/physics_scene.h"
#include "player/characters_gravity.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kb {
namespace {

// A character root with a hips body (no engine gravity, no drag, mass 1) and
// no ground unless a test adds one.
class CharactersGravityTest : public test::PhysicsScene {
protected:
    CharactersGravityTest() {
        GetScene().GetTime().fixedDeltaTime = kStep;
        GetScene().GetTime().maximumDeltaTime = 1.f;
        root = &Object("Character", {0.f, 10.f, 0.f});
        hips = &Crate("Hips", {0.f, 10.f, 0.f}, Vec3(0.5f), root);
        hips->SetUseGravity(false);
        hips->SetDrag(0.f);
        hips->SetMass(1.f);
        gravity = root->AddBehaviour<CharactersGravity>();
        gravity->hips = &hips->Owner();
        gravity->hipsRb = hips;
    }
    /// A static box whose top face is `drop` below the hips, centred at `z`.
    SceneObject& GroundBelow(float drop, float z, Vec3 size = {4.f, 0.2f, 4.f}, int layer = 0) {
        SceneObject& o = Object("Ground", {0.f, 10.f - drop - size.y * 0.5f, z});
        o.SetLayer(layer);
        o.AddBehaviour<BoxCollider>()->SetSize(size);
        return o;
    }
    /// The fall force added in the last frame, read from the velocity it
    /// gives the hips over the next frame's first physics step.
    float ForceOfLastFrame(float dt) {
        float before = hips->Velocity().y;
        Frames(1, dt);
        return -(hips->Velocity().y - before) * hips->Mass() / kStep;
    }

    SceneObject* root = nullptr;
    Body* hips = nullptr;
    CharactersGravity* gravity = nullptr;
};

struct FallCase {
    const char* name;
    float dt;
    int frames;
    int permitFrom; ///< the frame from which falling is permitted; -1 never
    float airTimer;
    float force;
};

TEST_F(CharactersGravityTest, PullGrowsWithAirTimeAfterTheDelay) {
    const FallCase cases[] = {
        {"exactly 0.7 s: no pull", 0.35f, 2, 0, 0.7f, 0.f},
        {"just past 0.7 s", 0.35f, 3, 0, 1.05f, 3.15f},
        {"first frame above 0.7 s at 50 fps", kStep, 36, 0, 0.72f, 2.16f},
        {"not permitted: no pull", 0.35f, 3, -1, 1.05f, 0.f},
        {"permitted late: full air time counts", 0.1f, 58, 57, 5.8f, 17.4f},
    };
    for (const FallCase& c : cases) {
        SCOPED_TRACE(c.name);
        hips->SetVelocity(Vec3(0.f));
        gravity->airTimer = 0.f;
        for (int f = 0; f < c.frames; ++f) {
            gravity->canFall = c.permitFrom >= 0 && f >= c.permitFrom;
            Frames(1, c.dt);
        }
        EXPECT_NEAR(gravity->airTimer, c.airTimer, 1e-4f);
        EXPECT_FALSE(gravity->isGrounded);
        gravity->canFall = false; // the measuring frame adds nothing of its own
        EXPECT_NEAR(ForceOfLastFrame(c.dt), c.force, 2e-3f);
    }
}

TEST_F(CharactersGravityTest, AirTimerStaysZeroWhileGrounded) {
    GroundBelow(1.f, 1.f);
    gravity->canFall = true;
    Frames(30, 0.1f);
    EXPECT_TRUE(gravity->isGrounded);
    EXPECT_EQ(gravity->airTimer, 0.f);
    EXPECT_NEAR(ForceOfLastFrame(0.1f), 0.f, 1e-5f);
}

struct GroundCase {
    const char* name;
    float drop; ///< from the hips down to the ground's top face
    float z;    ///< the ground's centre on the z axis
    Vec3 size;
    int layer;
    bool grounded;
};

TEST_F(CharactersGravityTest, GroundIsTestedOneUnitDeeperAndWithinReach) {
    const GroundCase cases[] = {
        {"under the tested point, in reach", 1.4f, 1.f, {4.f, 0.2f, 4.f}, 0, true},
        {"too far below", 1.6f, 1.f, {4.f, 0.2f, 4.f}, 0, false},
        {"under the hips only, not one unit deeper", 1.f, 0.f, {4.f, 0.2f, 0.5f}, 0, false},
        {"one unit deeper only", 1.f, 1.f, {4.f, 0.2f, 0.5f}, 0, true},
        {"on a layer the default cast leaves out", 1.f, 1.f, {4.f, 0.2f, 4.f}, 2, false},
    };
    for (const GroundCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject& ground = GroundBelow(c.drop, c.z, c.size, c.layer);
        Frames(2, 0.1f);
        EXPECT_EQ(gravity->isGrounded, c.grounded);
        GetScene().Destroy(&ground);
        Frames(2, 0.1f);
        EXPECT_FALSE(gravity->isGrounded);
    }
}

TEST_F(CharactersGravityTest, OneGroundCheckResetsTheAirTimer) {
    SceneObject& ground = GroundBelow(1.f, 1.f);
    ground.SetActive(false);
    Frames(5, 0.1f);
    EXPECT_NEAR(gravity->airTimer, 0.5f, 1e-4f);
    ground.SetActive(true);
    Frames(1, 0.1f); // the frame's fall step still sees the old state; its check finds ground
    EXPECT_TRUE(gravity->isGrounded);
    ground.SetActive(false);
    Frames(1, 0.1f); // grounded for this fall step; this check finds none
    EXPECT_EQ(gravity->airTimer, 0.f);
    EXPECT_FALSE(gravity->isGrounded);
    Frames(1, 0.1f);
    EXPECT_NEAR(gravity->airTimer, 0.1f, 1e-5f);
}

TEST_F(CharactersGravityTest, GroundCheckEndsForGoodWhenDisabled) {
    SceneObject& ground = GroundBelow(1.f, 1.f);
    ground.SetActive(false);
    Frames(2, 0.1f);
    gravity->SetEnabled(false);
    Frames(2, 0.1f);
    gravity->SetEnabled(true);
    ground.SetActive(true);
    Frames(5, 0.1f);
    EXPECT_FALSE(gravity->isGrounded);
}

TEST_F(CharactersGravityTest, SetDragMovesEveryGatheredBodyOnePercent) {
    Body& arm = Crate("Arm", {1.f, 10.f, 0.f}, Vec3(0.3f), &hips->Owner());
    Body& hidden = Crate("Hidden", {-1.f, 10.f, 0.f}, Vec3(0.3f), root);
    hidden.Owner().SetActive(false); // inactive at start: not one of the character's bodies
    hips->SetDrag(5.5f);
    arm.SetDrag(0.8f);
    hidden.SetDrag(5.5f);
    Frames(1, kStep);
    ASSERT_EQ(gravity->rbs.size(), 2u);
    gravity->SetDrag(0.8f);
    EXPECT_FLOAT_EQ(hips->Drag(), 5.5f - 0.047f);
    for (int i = 1; i < 69; ++i) gravity->SetDrag(0.8f);
    EXPECT_NEAR(hips->Drag(), 0.8f + 4.7f * std::pow(0.99f, 69.f), 1e-4f);
    EXPECT_NEAR(hips->Drag(), 3.15f, 0.01f);
    EXPECT_FLOAT_EQ(arm.Drag(), 0.8f);
    EXPECT_FLOAT_EQ(hidden.Drag(), 5.5f);
}

TEST_F(CharactersGravityTest, DragOverrideIsDelayedHeldThenRestoredAndNotQueued) {
    Body& arm = Crate("Arm", {1.f, 10.f, 0.f}, Vec3(0.3f), root);
    hips->SetDrag(0.5f);
    arm.SetDrag(1.5f);
    Frames(1, 0.1f); // requested at 0.1 s
    gravity->LerpDrag(2.f, 3.f);
    EXPECT_TRUE(gravity->isExcecuting);
    Frames(9, 0.1f); // 1.0 s
    EXPECT_FLOAT_EQ(hips->Drag(), 0.5f);
    Frames(2, 0.1f); // 1.2 s
    EXPECT_FLOAT_EQ(hips->Drag(), 2.f);
    EXPECT_FLOAT_EQ(arm.Drag(), 2.f);
    // Another writer during the override, and a second request that is dropped.
    hips->SetDrag(7.f);
    Frames(9, 0.1f); // 2.1 s
    gravity->LerpDrag(9.f, 1.f);
    Frames(12, 0.1f); // 3.3 s: a queued request would have written 9 by now
    EXPECT_FLOAT_EQ(hips->Drag(), 7.f);
    Frames(7, 0.1f); // 4.0 s
    EXPECT_TRUE(gravity->isExcecuting);
    Frames(2, 0.1f); // 4.2 s: the drags of 1 s back
    EXPECT_FALSE(gravity->isExcecuting);
    EXPECT_FLOAT_EQ(hips->Drag(), 0.5f);
    EXPECT_FLOAT_EQ(arm.Drag(), 1.5f);
    // Idle again: the next request is taken.
    gravity->LerpDrag(4.f, 1.f);
    Frames(11, 0.1f);
    EXPECT_FLOAT_EQ(hips->Drag(), 4.f);
}

} // namespace
} // namespace kb
