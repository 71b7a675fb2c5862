/*
 * Tests joints that hold bodies together and turn them towards a target rotation with springs, set
 * up through components on scene objects. A joint enters the physics world when it is enabled and
 * its bodies are there, and leaves it when one of them goes; until then it keeps its settings and
 * waits. Once made, most settings go straight to the live joint, while a change of axes replaces
 * it with a new one under a new id. The tests compare the component with the joint's definition in
 * the world, or run the simulation and look at the resulting poses.
 */
#include "engine/math/math_util.h"
#include "engine/physics/configurable_joint_extensions.h"
#include "physics_scene.h"

namespace kb {
namespace {

using SceneDriveJoint = test::PhysicsScene;

// A limb: a capsule body standing along y with a joint at its top, the
// translation locked and a stiff slerp drive.
struct Limb {
    // Both pointers refer to components on the object passed to MakeLimb and can be used as long
    // as that object lives.
    Body* body;
    DriveJoint* joint;
};

// Null for the connected body joins the limb to the world. The body is added before the joint, so
// the joint can be made at once and the settings after it are applied to one that may already be
// live.
Limb MakeLimb(SceneObject& o, Body* connected) {
    Limb l;
    l.body = o.AddBehaviour<Body>();
    l.body->SetMass(2.f);
    auto* capsule = o.AddBehaviour<CapsuleCollider>();
    capsule->SetRadius(0.1f);
    capsule->SetHeight(1.f);
    l.joint = o.AddBehaviour<DriveJoint>();
    l.joint->SetConnectedBody(connected);
    // The capsule is 1 m high and centred on the object, so its top end is at local y = 0.5.
    l.joint->SetAnchor({0.f, 0.5f, 0.f});
    // Locking the three translations pins the anchor in place and leaves the limb to turn about
    // it.
    for (int axis = 0; axis < 3; ++axis) l.joint->SetLinearMotion(axis, JointMotion::Locked);
    l.joint->SetRotationDriveMode(RotationDriveMode::Slerp);
    l.joint->SetSlerpDrive({3000.f, 100.f});
    return l;
}

TEST_F(SceneDriveJoint, ATwoBodyPendulumIsHeldAtItsTargets) {
    SceneObject& upper = Object("Upper", {0.f, 1.5f, 0.f});
    const Limb a = MakeLimb(upper, nullptr);  // hangs from the world at y = 2
    SceneObject& lower = Object("Lower", {0.f, 0.5f, 0.f}, &upper);
    // The lower limb's anchor is at 0.5 + 0.5 = 1, where the upper limb ends: 1.5 - 0.5 = 1.
    const Limb b = MakeLimb(lower, a.body);
    ASSERT_TRUE(a.joint->IsConnected());
    ASSERT_TRUE(b.joint->IsConnected());
    EXPECT_EQ(physics.World().JointCount(), 2u);

    // Goals as local rotations (relative to the connected body), from the
    // start rotations recorded when the joints were made (both identity).
    const Quat upperGoal = Euler(0, 0, 30), lowerGoal = Euler(0, 0, -60);
    ConfigurableJointExtensions::SetTargetRotationLocal(*a.joint, upperGoal, Identity());
    // The start rotation has to be the one the joint was made with, so it is read before any frame
    // has turned the limb.
    ConfigurableJointExtensions::SetTargetRotationLocal(*b.joint, lowerGoal, lower.GetTransform().LocalRotation());
    Seconds(3.f);

    EXPECT_LT(Angle(upper.GetTransform().Rotation(), upperGoal), 1.f);
    // The lower goal is relative to the upper limb, so the local rotation is compared; in the
    // world the limb ends near 30 - 60 = -30 degrees. Up to one degree is allowed because a spring
    // gives way a little under the limbs' weight.
    EXPECT_LT(Angle(lower.GetTransform().LocalRotation(), lowerGoal), 1.f);
    test::ExpectNear(upper.GetTransform().TransformPoint({0.f, 0.5f, 0.f}), {0.f, 2.f, 0.f}, 0.01f, "the pivot holds");
    test::ExpectNear(lower.GetTransform().TransformPoint({0.f, 0.5f, 0.f}), upper.GetTransform().TransformPoint({0.f, -0.5f, 0.f}), 0.01f,
                     "the lower limb hangs from the upper one's end");
    EXPECT_LT(glm::length(b.body->AngularVelocity()), 0.05f) << "at rest";
    EXPECT_TRUE(Errors().lines.empty());
}

TEST_F(SceneDriveJoint, AJointWaitsForItsBodiesAndFollowsThemInAndOut) {
    SceneObject& hips = Object("Hips", {0.f, 2.f, 0.f});
    Body* hipsBody = hips.AddBehaviour<Body>();
    hipsBody->SetKinematic(true);
    hips.AddBehaviour<BoxCollider>();
    SceneObject& shin = Object("Shin", {0.f, 1.f, 0.f}, &hips);
    auto* joint = shin.AddBehaviour<DriveJoint>();  // before the body it joins
    joint->SetConnectedBody(hipsBody);
    joint->SetAnchor({0.f, 0.5f, 0.f});
    for (int axis = 0; axis < 3; ++axis) joint->SetLinearMotion(axis, JointMotion::Locked);
    // Waiting for a body is a normal state and logs nothing, as the check for errors at the end
    // confirms.
    EXPECT_FALSE(joint->IsConnected());
    shin.AddBehaviour<Body>();
    shin.AddBehaviour<SphereCollider>()->SetRadius(0.2f);
    EXPECT_TRUE(joint->IsConnected()) << "made as soon as its body entered";

    // The joint belongs to the shin but needs the hips too, so it goes when either body leaves.
    hipsBody->SetEnabled(false);
    EXPECT_FALSE(joint->IsConnected());
    EXPECT_EQ(physics.World().JointCount(), 0u);
    hipsBody->SetEnabled(true);
    EXPECT_TRUE(joint->IsConnected());
    EXPECT_EQ(physics.World().JointCount(), 1u);

    joint->SetEnabled(false);
    EXPECT_EQ(physics.World().JointCount(), 0u);
    joint->SetEnabled(true);
    Seconds(1.f);
    // The anchor is at y = 1.5, straight above the shin, so the shin hangs without swinging. It
    // would have fallen away if the joint had not been made again.
    EXPECT_NEAR(shin.GetTransform().Position().y, 1.f, 0.01f) << "held under the hips";
    EXPECT_TRUE(Errors().lines.empty());
}

TEST_F(SceneDriveJoint, LiveSettingsReachTheJointAndRefusedOnesAreKept) {
    SceneObject& o = Object("Arm", {0.f, 0.f, 0.f});
    const Limb l = MakeLimb(o, nullptr);
    const PhysicsWorld& world = physics.World();
    // Kept to show that the live settings reach this same joint, and later that a change of axis
    // gives a different one.
    const JointId id = l.joint->Id();

    l.joint->SetSlerpDrive({500.f, 20.f, 80.f});
    l.joint->SetAngularXDrive({10.f, 1.f});
    l.joint->SetRotationDriveMode(RotationDriveMode::XYAndZ);
    l.joint->SetTargetRotation(Euler(0, 45, 0));
    l.joint->SetAngularMotion(2, JointMotion::Limited);
    l.joint->SetAngularLimits(-10.f, 20.f, 30.f, 40.f);
    l.joint->SetBreakTorque(900.f);
    const DriveJointDef& d = world.Joint(id)->Def();
    EXPECT_EQ(d.slerpDrive.positionSpring, 500.f);
    EXPECT_EQ(d.slerpDrive.maximumForce, 80.f);
    EXPECT_EQ(d.angularXDrive.positionDamper, 1.f);
    EXPECT_EQ(d.rotationDriveMode, RotationDriveMode::XYAndZ);
    EXPECT_LT(Angle(d.targetRotation, Euler(0, 45, 0)), 1e-3f);
    EXPECT_EQ(d.angularZMotion, JointMotion::Limited);
    EXPECT_EQ(d.highAngularXLimit, 20.f);
    EXPECT_EQ(d.angularZLimit, 40.f);
    EXPECT_EQ(d.breakTorque, 900.f);

    // Two refusals, one line each: a negative spring, and an axis outside 0..2.
    l.joint->SetSlerpDrive({-5.f, 0.f});
    l.joint->SetLinearMotion(3, JointMotion::Free);
    EXPECT_EQ(l.joint->SlerpDrive().positionSpring, 500.f) << "the refused drive leaves the old one";
    EXPECT_EQ(Errors().lines.size(), 2u);

    // Axes remake the joint from the current poses.
    l.joint->SetAxis({0.f, 0.f, 1.f});
    EXPECT_TRUE(l.joint->IsConnected());
    // The old id no longer names the joint, so the definition is looked up again through the new
    // one. The earlier drive setting must have been carried over.
    EXPECT_NE(l.joint->Id(), id);
    EXPECT_EQ(world.Joint(l.joint->Id())->Def().axis, Vec3(0.f, 0.f, 1.f));
    EXPECT_EQ(world.Joint(l.joint->Id())->Def().slerpDrive.positionSpring, 500.f);
    EXPECT_EQ(world.JointCount(), 1u);
}

TEST_F(SceneDriveJoint, ExtensionsWorkOnAJointThatIsStillWaiting) {
    SceneObject& o = Object("Knee", {0.f, 0.f, 0.f});
    auto* joint = o.AddBehaviour<DriveJoint>();
    // The set-up call below keeps the spring of 120 but replaces the force limit of 50, and the
    // break force of 10, with infinity.
    joint->SetSlerpDrive({120.f, 7.f, 50.f});
    joint->SetBreakForce(10.f);
    ConfigurableJointExtensions::SetupAsCharacterJoint(*joint);
    ConfigurableJointExtensions::SetTargetRotation(*joint, Euler(10, 0, 0), Identity());  // a local-space joint
    ASSERT_EQ(Errors().lines.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks how the line
    // begins.
    EXPECT_EQ(Errors().lines[0].rfind("SetTargetRotation must be used with joints that are configured in world space.", 0), 0u);
    EXPECT_NE(Errors().lines[0].find("Knee (DriveJoint)"), std::string::npos) << Errors().lines[0];

    o.AddBehaviour<Body>();
    ASSERT_TRUE(joint->IsConnected());
    const DriveJointDef& d = physics.World().Joint(joint->Id())->Def();
    EXPECT_EQ(d.xMotion, JointMotion::Locked);
    EXPECT_EQ(d.angularYMotion, JointMotion::Limited);
    EXPECT_TRUE(std::isinf(d.breakForce));
    EXPECT_EQ(d.rotationDriveMode, RotationDriveMode::Slerp);
    EXPECT_EQ(d.slerpDrive.positionSpring, 120.f);
    EXPECT_TRUE(std::isinf(d.slerpDrive.maximumForce));
    // The call logs its complaint and still sets the target.
    EXPECT_LT(Angle(d.targetRotation, Inverse(Euler(10, 0, 0))), 1e-3f) << "start × target⁻¹ with the identity frame";
}

TEST_F(SceneDriveJoint, RefusedSettingsAreLoggedOnceUntilTheyChange) {
    SceneObject& o = Object("Bad", {0.f, 0.f, 0.f});
    auto* joint = o.AddBehaviour<DriveJoint>();
    // Two parallel directions span no plane, so the joint's three axes cannot be worked out from
    // them.
    joint->SetSecondaryAxis({2.f, 0.f, 0.f});  // parallel to the axis: no frame
    o.AddBehaviour<Body>();
    EXPECT_FALSE(joint->IsConnected());
    const size_t logged = Errors().lines.size();
    EXPECT_GE(logged, 1u);
    // About 25 steps, each a chance to try again and log the same refusal.
    Seconds(0.5f);
    EXPECT_EQ(Errors().lines.size(), logged) << "not again every step";
    // A changed setting makes the joint try again at once, without waiting for a frame.
    joint->SetSecondaryAxis({0.f, 1.f, 0.f});
    EXPECT_TRUE(joint->IsConnected());
}

} // namespace
} // namespace kb
