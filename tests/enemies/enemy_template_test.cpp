// The shipped enemy template in a headless run with real physics: how it is
// put together, and that its drives make it stand, turn, run, collapse and
// jump as the chase needs.
#include "engine/anim/animator.h"
#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "engine/math/rotation.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/drive_joint.h"
#include "engine/physics/physics.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "game_test_context.h"
#include "player/copy_target_rotation.h"
#include "player/on_collision_damage.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace kb {
namespace {

// The angle between the body's own up axis and the world's, so turning about the vertical leaves
// it at 0 and lying on a side gives 90. Rounding can push the dot product of two unit vectors just
// past 1, where acos returns NaN; the clamp prevents that.
float TiltDegrees(Quat q) { return glm::degrees(std::acos(std::clamp(glm::dot(q * Vec3(0, 1, 0), Vec3(0, 1, 0)), -1.f, 1.f))); }
// Lengths do not matter, since both vectors are normalized first, but neither may be zero: that
// would give NaN, and every comparison with it would fail.
float DegreesBetween(Vec3 a, Vec3 b) {
    return glm::degrees(std::acos(std::clamp(glm::dot(glm::normalize(a), glm::normalize(b)), -1.f, 1.f)));
}
// Drops the height, so that headings and distances are compared along the ground only.
Vec3 Flat(Vec3 v) { return {v.x, 0.f, v.z}; }

class EnemyTemplateTest : public ::testing::Test {
protected:
    // The box is 1 high and centred at -0.5, so its top lies at y = 0, the height at which Spawn
    // puts the feet by default.
    EnemyTemplateTest() {
        SceneObject& floor = ctx.GetScene().CreateObject("Floor");
        floor.SetTag("Wall");
        floor.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        floor.AddBehaviour<BoxCollider>()->SetSize({60.f, 1.f, 60.f});
    }
    // Must run before Part, BodyOf or JointOf, which all look inside the enemy spawned last. A
    // missing template throws, so the test stops here instead of going on with a null pointer.
    SceneObject& Spawn(Vec3 feet = Vec3(0.f)) {
        const Template* t = content.Find("enemy");
        if (!t) throw std::runtime_error("no enemy template");
        enemy = &ctx.GetScene().Instantiate(*t, feet, Identity());
        return *enemy;
    }
    // The path starts below the enemy's root, as in "Hips/Torso". A wrong path throws with its
    // name, so callers can use the reference unchecked.
    SceneObject& Part(std::string_view path) const {
        Transform* t = enemy->GetTransform().Find(path);
        if (!t) throw std::runtime_error("no part " + std::string(path));
        return t->Owner();
    }
    // The part must carry a Body, as the result is dereferenced unchecked; JointOf asks the same
    // for a DriveJoint.
    Body& BodyOf(std::string_view path) const { return *Part(path).GetBehaviour<Body>(); }
    DriveJoint& JointOf(std::string_view path) const { return *Part(path).GetBehaviour<DriveJoint>(); }

    static constexpr const char* kHips = "Hips";
    static constexpr const char* kTorso = "Hips/Torso";
    static constexpr const char* kHead = "Hips/Torso/Head";

    test::GameTestContext ctx;
    // Declared after ctx because members are built in order of declaration and this one needs
    // ctx's app. Both are ready before the constructor's body adds the floor.
    test::ShippedContent content{ctx.GetApp()};
    // Not owned: the scene holds the object. Each Spawn overwrites the pointer, and after Destroy
    // it must not be used until the next Spawn.
    SceneObject* enemy = nullptr;
};

TEST_F(EnemyTemplateTest, EveryBodyPartIsATaggedLethalJointedBodyTheRaysIgnore) {
    Spawn();
    const std::vector<Body*> bodies = enemy->GetBehavioursInChildren<Body>(true);
    ASSERT_EQ(bodies.size(), 9u);
    for (Body* b : bodies) {
        SCOPED_TRACE(b->Owner().Name());
        EXPECT_TRUE(b->Owner().CompareTag("Enemy"));
        EXPECT_EQ(b->Owner().Layer(), Physics::NameToLayer("Ignore Raycast"));
        EXPECT_NE(b->Owner().GetBehaviour<OnCollisionDamage>(), nullptr);
        EXPECT_NE(b->Owner().GetBehaviour<Collider>(), nullptr);
        DriveJoint* joint = b->Owner().GetBehaviour<DriveJoint>();
        ASSERT_NE(joint, nullptr);
        // Only the hips are tied to the world.
        EXPECT_EQ(joint->ConnectedBody() == nullptr, b->Owner().Name() == "Hips");
    }
    // With no body on the root, the enemy's place in the physics world has to be read from its
    // parts; the tests below use the hips.
    EXPECT_EQ(enemy->GetBehaviour<Body>(), nullptr);
    // Every limb copies the bone of the same name in the skeleton.
    const std::vector<CopyTargetRotation*> copies = enemy->GetBehavioursInChildren<CopyTargetRotation>(true);
    ASSERT_EQ(copies.size(), 6u);
    for (CopyTargetRotation* c : copies) {
        ASSERT_TRUE(c->target);
        EXPECT_EQ(c->target->Name(), c->Owner().Name());
        EXPECT_NE(c->Owner().GetBehaviour<DriveJoint>(), nullptr);
    }
    Animator* anim = Part("Skeleton").GetBehaviour<Animator>();
    ASSERT_NE(anim, nullptr);
    ASSERT_NE(anim->controller, nullptr);
    EXPECT_EQ(anim->controller->name, "enemy");
    // The body renderer wears the living material; the two emoji wait inactive.
    MeshRenderer* body = Part("Hips/Torso/Mesh").GetBehaviour<MeshRenderer>();
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->material, "enemy");
    for (const char* emoji : {"Hips/Torso/Head/EmojiAlive", "Hips/Torso/Head/EmojiDead"}) {
        SCOPED_TRACE(emoji);
        EXPECT_FALSE(Part(emoji).ActiveSelf());
        ParticleSystem* ps = Part(emoji).GetBehaviour<ParticleSystem>();
        ASSERT_NE(ps, nullptr);
        EXPECT_TRUE(ps->playWhileActive);
    }
}

TEST_F(EnemyTemplateTest, TheGroundProbeFromTheHipsPassesThroughTheOwnBody) {
    Spawn();
    ctx.Frames(3);
    RayHit hit;
    // The ray starts at the hips, about 1 above the floor, so a length of 2 reaches the ground.
    // Any part of the enemy that the default layers included could be hit before the floor.
    ASSERT_TRUE(Physics::Raycast(BodyOf(kHips).Position(), Vec3(0, -1, 0), 2.f, PhysicsLayers::kDefaultRaycastLayers, hit));
    EXPECT_EQ(hit.object->Name(), "Floor");
}

TEST_F(EnemyTemplateTest, StandsUprightForTenSeconds) {
    // Away from the origin on purpose of the drift check below: the hips are jointed to the world,
    // and a pull towards the origin would show as a drift of up to about 3.6.
    Spawn({2.f, 0.f, 3.f});
    ctx.Seconds(10.f);
    Body& hips = BodyOf(kHips);
    EXPECT_LT(TiltDegrees(hips.Rotation()), 5.f);
    EXPECT_NEAR(hips.Position().y, 1.f, 0.1f);
    EXPECT_LT(glm::length(Flat(hips.Position() - Vec3(2.f, 0.f, 3.f))), 0.3f);
    EXPECT_GT(BodyOf(kHead).Position().y, 1.55f);
    EXPECT_LT(TiltDegrees(BodyOf(kTorso).Rotation()), 10.f);
    // Nearly at rest, so an enemy that stays up but keeps trembling or sliding fails too.
    EXPECT_LT(glm::length(hips.Velocity()), 0.05f);
}

TEST_F(EnemyTemplateTest, TurnsToFaceAYawTargetWithinASecond) {
    for (float yaw : {90.f, -90.f, 150.f}) {
        SCOPED_TRACE(yaw);
        // Places the rounds at x = 9, -9 and 15, all well inside the floor, which reaches 30 each
        // way.
        Spawn({yaw / 10.f, 0.f, 0.f});
        ctx.Seconds(0.5f);
        const Vec3 direction = Euler({0.f, yaw, 0.f}) * Vec3(0, 0, 1);
        JointOf(kHips).SetTargetRotation(LookRotation(direction, Vec3(0, 1, 0)));
        ctx.Seconds(1.f);
        EXPECT_LT(DegreesBetween(Flat(BodyOf(kHips).Rotation() * Vec3(0, 0, 1)), direction), 10.f);
        // Only the hips were given a target. The torso has to be brought round with them and is
        // allowed 15 degrees of error instead of 10.
        EXPECT_LT(DegreesBetween(Flat(BodyOf(kTorso).Rotation() * Vec3(0, 0, 1)), direction), 15.f);
        EXPECT_LT(TiltDegrees(BodyOf(kHips).Rotation()), 10.f);
        // Destroyed while the pointer still names this round's enemy; the next Spawn overwrites
        // it.
        ctx.GetScene().Destroy(enemy);
        ctx.Frames(1);
    }
}

TEST_F(EnemyTemplateTest, RunsAndSwaysWithoutFallingOver) {
    Spawn();
    ctx.Seconds(0.5f);
    Animator& anim = *Part("Skeleton").GetBehaviour<Animator>();
    anim.SetBool("Run", true);
    // The extremes are gathered on every frame, so a stumble the enemy recovers from still counts.
    // The lowest height starts at 10, far above the standing hips, so that the first frame
    // replaces it.
    float widestStride = 0.f, widestSway = 0.f, lowestHips = 10.f, steepestTilt = 0.f;
    for (int frame = 0; frame < 6 * 60; ++frame) {
        // The chase swings the torso 45° either way, a swing each half second.
        JointOf(kTorso).SetTargetRotation(Euler({0.f, (frame / 30) % 2 ? -45.f : 45.f, 0.f}));
        ctx.Frames(1);
        // Each thigh's own down axis in world space. The angle between the two is the spread of
        // the legs, whichever way the enemy faces.
        const Vec3 thighL = BodyOf("Hips/ThighL").Rotation() * Vec3(0, -1, 0);
        const Vec3 thighR = BodyOf("Hips/ThighR").Rotation() * Vec3(0, -1, 0);
        widestStride = std::max(widestStride, DegreesBetween(thighL, thighR));
        // Measured against the hips and not the world, so a turn of the whole body does not pass
        // for a sway of the torso.
        widestSway = std::max(widestSway, DegreesBetween(Flat(BodyOf(kTorso).Rotation() * Vec3(0, 0, 1)),
                                                         Flat(BodyOf(kHips).Rotation() * Vec3(0, 0, 1))));
        lowestHips = std::min(lowestHips, BodyOf(kHips).Position().y);
        steepestTilt = std::max(steepestTilt, TiltDegrees(BodyOf(kHips).Rotation()));
    }
    EXPECT_EQ(anim.CurrentStateName(), "Run");
    EXPECT_GT(widestStride, 45.f); // the legs really swing with the bones
    EXPECT_GT(widestSway, 35.f);
    EXPECT_GT(lowestHips, 0.6f);
    EXPECT_LT(steepestTilt, 20.f);
    EXPECT_GT(BodyOf(kHead).Position().y, 1.3f);
}

TEST_F(EnemyTemplateTest, CollapsesWhenTheDrivesGoSlack) {
    Spawn();
    ctx.Seconds(1.f);
    for (DriveJoint* joint : enemy->GetBehavioursInChildren<DriveJoint>()) {
        // These are copies, so the weakened values reach the joint only through the two setters
        // below.
        JointDrive x = joint->AngularXDrive(), yz = joint->AngularYZDrive();
        x.positionSpring = yz.positionSpring = 3.f;
        x.positionDamper = yz.positionDamper = 3.f;
        joint->SetAngularXDrive(x);
        joint->SetAngularYZDrive(yz);
    }
    // Slack drives are not enough on their own: a body whose rotation is frozen could not tip
    // over, however weak its joint.
    for (Body* b : enemy->GetBehavioursInChildren<Body>()) b->SetFreezeRotation(false);
    ctx.Seconds(4.f);
    EXPECT_LT(BodyOf(kHead).Position().y, 0.7f);
    EXPECT_LT(BodyOf(kHips).Position().y, 0.6f);
}

TEST_F(EnemyTemplateTest, OneJumpStepHurlsItAFewMetres) {
    // Level with the player, and at a player a little higher up.
    for (Vec3 direction : {Vec3(1, 0, 0), glm::normalize(Vec3(0, 1, 2))}) {
        SCOPED_TRACE(direction.y);
        Spawn();
        ctx.Seconds(1.f);
        Body& hips = BodyOf(kHips);
        // Taken after the second of settling, so that sinking into the stance is not counted as
        // part of the jump.
        const Vec3 before = hips.Position();
        hips.AddForce(direction * 1000.f, ForceMode::Force); // acts over the next 0.02 s step
        float highest = before.y;
        for (int frame = 0; frame < 3 * 60; ++frame) {
            ctx.Frames(1);
            // The peak has to be caught on the way, since the hips may be back down when the three
            // seconds end.
            highest = std::max(highest, hips.Position().y);
        }
        // The ground distance along the jump's heading: sideways drift adds nothing and a move
        // backwards counts as negative. For the direction (0, 1, 2) the flattened, rescaled
        // heading is (0, 0, 1), so this is simply the change in z.
        const float travelled = glm::dot(Flat(hips.Position() - before), Flat(direction) / glm::length(Flat(direction)));
        EXPECT_GT(travelled, 2.f);
        EXPECT_LT(travelled, 12.f);
        // The level jump has y = 0 and makes no promise about height.
        if (direction.y > 0.f) {
            EXPECT_GT(highest, before.y + 0.3f);
        }
        ctx.GetScene().Destroy(enemy);
        ctx.Frames(1);
    }
}

} // namespace
} // namespace kb
