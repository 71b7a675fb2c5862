// Cost of one physics step with N active ragdolls of the test humanoid,
// through our layer and as the same scene built directly on Bullet (same
// shapes, masses, constraints, drive rows and solver passes), so the ratio
// between the two is the price of the layer: drag and caps, events, breaks,
// triggers and bookkeeping.
#include "../tests/engine/physics/test_humanoid.h"
#include "plain_bullet_world.h"
#include "engine/physics_world/bullet_convert.h"
#include "engine/physics_world/drive_constraint.h"
#include "engine/physics_world/mass_properties.h"
#include "engine/physics_world/material_rule.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace kb {
namespace {

constexpr float kStep = 0.02f;
// At 0.02 s a step, 50 steps run one simulated second before timing starts, so the start of the
// motion is not measured.
constexpr int kSettleSteps = 50;

void BM_RagdollStep(benchmark::State& state) {
    const int n = int(state.range(0));
    PhysicsWorld world(test::AwakeWorld());
    test::AddGround(world);
    std::vector<test::Humanoid> dolls;
    for (int i = 0; i < n; ++i) dolls.push_back(test::BuildHumanoid(world, test::HumanoidGridFeet(i)));
    for (int i = 0; i < kSettleSteps; ++i) world.Step(kStep);
    for (auto _ : state) world.Step(kStep);
    // The flags make this elapsed time / (n * iterations), in seconds. For example, 10 ragdolls
    // stepped 1000 times in 0.36 s give 36 us each.
    state.counters["time_per_ragdoll"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    for (const test::Humanoid& h : dolls)
        for (BodyId b : h.bodies) world.DestroyBody(b);
}

// The same scene on Bullet alone.
class RawScene {
public:
    RawScene() {
        InstallAveragedMaterialRule();  // our layer's material rule, so both scenes have the same friction
        world_.setGravity(btVector3(0, -9.81f, 0));
        // Bullet takes half extents, so this is a 200 x 1 x 200 slab; centred at y = -0.5, its top
        // lies at y = 0.
        auto ground = std::make_unique<btBoxShape>(btVector3(100, 0.5f, 100));
        ground_.setCollisionShape(ground.get());
        ground_.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
        ground_.setFriction(0.6f);
        world_.addCollisionObject(&ground_);
        shapes_.push_back(std::move(ground));
    }

    // The member lists die before the world, which would then still point at freed objects, so
    // everything is taken out first. Constraints go before the bodies they refer to.
    ~RawScene() {
        for (auto& c : constraints_) world_.removeConstraint(c.get());
        for (auto& b : bodies_) world_.removeRigidBody(b.get());
        world_.removeCollisionObject(&ground_);
    }

    void AddHumanoid(Vec3 feet) {
        const auto& parts = test::HumanoidParts();
        btRigidBody* rbs[test::kHumanoidParts];
        for (int i = 0; i < test::kHumanoidParts; ++i) {
            const test::HumanoidPart& p = parts[i];
            std::unique_ptr<btCollisionShape> shape;
            if (p.shape == ColliderShape::Box) shape = std::make_unique<btBoxShape>(ToBt(p.size * 0.5f));
            else if (p.shape == ColliderShape::Sphere) shape = std::make_unique<btSphereShape>(p.size.x);
            else shape = std::make_unique<btCapsuleShape>(p.size.x, p.size.y - 2.f * p.size.x);
            // The inertia our layer gives the part, so both scenes move alike.
            const ColliderDef collider = test::HumanoidCollider(p);
            const Vec3 inertia = MassProperties::FromColliders({&collider}, p.mass).inertia;
            btRigidBody::btRigidBodyConstructionInfo info(p.mass, nullptr, shape.get(), ToBt(inertia));
            info.m_friction = 0.6f;
            auto rb = std::make_unique<btRigidBody>(info);
            // With no motion state passed, the start pose has to be set here, before the world
            // takes the body in.
            rb->setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(feet + p.center)));
            // Bodies that fell asleep would drop out of the step and make it look cheaper.
            rb->setActivationState(DISABLE_DEACTIVATION);
            world_.addRigidBody(rb.get());
            rbs[i] = rb.get();
            // The body holds only a raw pointer to its shape; moving the unique_ptr leaves that
            // address unchanged.
            shapes_.push_back(std::move(shape));
            bodies_.push_back(std::move(rb));
        }
        // A second pass, so that rbs is full and a parent can be looked up whatever the order of
        // the parts.
        for (int i = 0; i < test::kHumanoidParts; ++i) {
            const test::HumanoidPart& p = parts[i];
            btRigidBody& parent = p.parent >= 0 ? *rbs[p.parent] : btTypedConstraint::getFixedBody();
            auto drive = std::make_unique<DriveConstraint>(*rbs[i], parent);
            drive->SetSlerp({3000.f, 100.f, std::numeric_limits<float>::max()});
            Add(std::move(drive));
            // A part without a parent is driven against the fixed body but gets no joint, so its
            // position stays free.
            if (p.parent < 0) continue;
            // Joint frames are local to each body. All parts start unrotated, so subtracting the
            // centre from the anchor is enough.
            const btTransform inChild(btQuaternion::getIdentity(), ToBt(p.anchor - p.center));
            const btTransform inParent(btQuaternion::getIdentity(), ToBt(p.anchor - parts[p.parent].center));
            auto limits = std::make_unique<btGeneric6DofSpring2Constraint>(parent, *rbs[i], inParent, inChild);
            for (int axis = 0; axis < 3; ++axis) {
                // Equal lower and upper limits lock the axis, which holds the two anchors
                // together.
                limits->setLimit(axis, 0, 0);
                limits->setParam(BT_CONSTRAINT_STOP_ERP, 0.8f, axis);
            }
            // Axes 3 to 5 are the rotations. The reversed call negates and swaps the bounds, so
            // -20 to 70 degrees is stored as -70 to 20; the symmetric Y and Z ranges come out
            // unchanged.
            limits->setLimitReversed(3, p.lowX * kDegToRad, p.highX * kDegToRad);
            limits->setLimitReversed(4, -p.limitY * kDegToRad, p.limitY * kDegToRad);
            limits->setLimitReversed(5, -p.limitZ * kDegToRad, p.limitZ * kDegToRad);
            Add(std::move(limits));
        }
    }

    // Zero substeps makes Bullet advance once by exactly kStep, without splitting or accumulating
    // time.
    void Step() { world_.stepSimulation(kStep, 0); }

private:
    void Add(std::unique_ptr<btTypedConstraint> c) {
        c->setOverrideNumSolverIterations(11);  // the bodies' 10 + 1 passes, as in our layer
        // The true turns off collisions between the two linked bodies.
        world_.addConstraint(c.get(), true);
        constraints_.push_back(std::move(c));
    }

    PlainBulletWorld bullet_;
    // Binds to bullet_, which must therefore be declared first.
    btDiscreteDynamicsWorld& world_ = bullet_.world;
    btCollisionObject ground_;
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
    std::vector<std::unique_ptr<btTypedConstraint>> constraints_;
};

void BM_RawBulletRagdollStep(benchmark::State& state) {
    const int n = int(state.range(0));
    RawScene scene;
    for (int i = 0; i < n; ++i) scene.AddHumanoid(test::HumanoidGridFeet(i));
    for (int i = 0; i < kSettleSteps; ++i) scene.Step();
    for (auto _ : state) scene.Step();
    state.counters["time_per_ragdoll"] = benchmark::Counter(double(n), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Both benchmarks take the same ragdoll counts, so their results can be divided row by row.
BENCHMARK(BM_RagdollStep)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RawBulletRagdollStep)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kb
