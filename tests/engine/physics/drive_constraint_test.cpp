// A drive copied onto other bodies drives them as the original drives its own.
#include "engine/physics_world/drive_constraint.h"
#include "engine/physics_world/drive_solver.h"

#include <btBulletDynamicsCommon.h>
#include <gtest/gtest.h>

#include <memory>

namespace kb {
namespace {

// One body in a world of its own, hanging in no gravity, turned away from its goal.
struct OneBody {
    // The world keeps pointers to these first four members, so they stand before it: they are
    // built first and, in reverse order, destroyed after it.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    DriveSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btBoxShape shape{btVector3(0.1f, 0.3f, 0.1f)};
    std::unique_ptr<btRigidBody> body;
    std::unique_ptr<DriveConstraint> drive;

    OneBody() {
        world.setGravity(btVector3(0, 0, 0));
        btVector3 inertia;
        shape.calculateLocalInertia(2.f, inertia);
        body = std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(2.f, nullptr, &shape, inertia));
        body->setWorldTransform(btTransform(btQuaternion(btVector3(0, 0, 1), 1.2f)));
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
    }
    ~OneBody() {
        // The world holds plain pointers and owns neither object, so both are taken out before the
        // unique_ptrs free them. The drive is null until Use is called.
        if (drive) world.removeConstraint(drive.get());
        world.removeRigidBody(body.get());
    }
    void Use(std::unique_ptr<DriveConstraint> d) {
        drive = std::move(d);
        world.addConstraint(drive.get());
    }
    btQuaternion Step(int steps) {
        // With zero substeps allowed, Bullet takes the whole 0.02 s as a single step, so 50 calls
        // are exactly 50 steps in both worlds.
        for (int i = 0; i < steps; ++i) world.stepSimulation(0.02f, 0);
        return body->getOrientation();
    }
};

TEST(DriveConstraint, ACopyOnOtherBodiesDrivesThemTheSame) {
    OneBody original, copied;
    auto drive = std::make_unique<DriveConstraint>(*original.body, btTypedConstraint::getFixedBody());
    drive->SetFrames(btQuaternion(btVector3(1, 0, 0), 0.3f), btQuaternion::getIdentity());
    drive->SetGoal(btQuaternion(btVector3(0, 1, 0), 0.5f));
    drive->SetTwistSwing({3000.f, 100.f, 500.f}, {2000.f, 80.f, 400.f}, btVector3(0, 1, 0), false);
    // The copy has to be made first, because the next line moves the drive away and leaves the
    // pointer null.
    copied.Use(std::make_unique<DriveConstraint>(*drive, *copied.body, btTypedConstraint::getFixedBody()));
    original.Use(std::move(drive));
    const btQuaternion start = original.body->getOrientation();
    const btQuaternion a = original.Step(50), b = copied.Step(50);
    // Two drives that did nothing would also compare equal below. Bullet's angle() gives half the
    // turn between two quaternions, so 0.1 asks for more than 0.2 rad.
    EXPECT_GT(a.angle(start), 0.1f);  // the drive turned it
    EXPECT_EQ(a.x(), b.x());
    EXPECT_EQ(a.y(), b.y());
    EXPECT_EQ(a.z(), b.z());
    EXPECT_EQ(a.w(), b.w());
}

} // namespace
} // namespace kb
