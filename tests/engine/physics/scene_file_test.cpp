// Physics components set up in a scene file: bodies, colliders and a
// drive joint with its drives written as maps.
#include "engine/content/content_test_env.h"
#include "engine/physics/body.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/drive_joint.h"
#include "physics_scene.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

class PhysicsSceneFile : public test::PhysicsScene {
protected:
    // The component types are registered before the content environment is built, and the scene
    // texts below refer to them by name.
    PhysicsSceneFile() {
        RegisterTypes<Body, BoxCollider, DriveJoint>();
        env.Build();
    }
    ContentTestEnv env;
};

TEST_F(PhysicsSceneFile, ABoxFromAFileFallsOntoItsFloor) {
    auto stored = env.LoadScene(R"(objects:
  - name: Floor
    position: [0, -0.5, 0]
    components: [BoxCollider: {size: [40, 1, 40]}]
  - name: Crate
    position: [0, 3, 0]
    components:
      - Body: {mass: 2}
      - BoxCollider: {}
      - DriveJoint: {angularXDrive: {positionSpring: 3000, positionDamper: 100}, slerpDrive: {positionSpring: 5}}
)");
    // Faults are reported before the assert, so that a failed load also shows its reasons.
    for (const Diagnostic& d : env.faults.All()) ADD_FAILURE() << d.Format();
    ASSERT_TRUE(stored);
    auto roots = stored->Instantiate(GetScene());
    // Roots come in file order, so index 1 is the crate.
    const DriveJoint* joint = roots[1]->GetBehaviour<DriveJoint>();
    ASSERT_NE(joint, nullptr);
    EXPECT_EQ(joint->AngularXDrive().positionSpring, 3000.f);
    EXPECT_EQ(joint->AngularXDrive().positionDamper, 100.f);
    // The file leaves this member out, so it has to keep the default of JointDrive.
    EXPECT_EQ(joint->AngularXDrive().maximumForce, JointDrive{}.maximumForce);
    EXPECT_EQ(roots[1]->GetBehaviour<Body>()->Mass(), 2.f);
    Seconds(2.f);
    // The floor's top is at -0.5 + 0.5 = 0, so a crate with 1 m edges rests at 0.5. Its joint sets
    // only angular drives and does not hold it up.
    EXPECT_NEAR(roots[1]->GetTransform().Position().y, 0.5f, 0.05f);
}

TEST_F(PhysicsSceneFile, AnUnknownDriveMemberIsAFault) {
    auto stored = env.LoadScene(R"(objects:
  - components:
      - Body: {}
      - DriveJoint: {slerpDrive: {spring: 5}}
)");
    EXPECT_FALSE(stored);
    ASSERT_EQ(env.FaultsOf("scenes/test.yaml").size(), 1u);
    // The position counts from 1 and points at the member's name: "spring" starts at column 35 of
    // the fourth line.
    EXPECT_EQ(env.FaultsOf("scenes/test.yaml")[0], "4:35: unknown member \"spring\"");
}

} // namespace
} // namespace kb
