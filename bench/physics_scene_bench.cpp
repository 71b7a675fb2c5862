// Cost of one physics step with N standing ragdolls of the test humanoid
// built from scene components (Body, colliders, DriveJoint on nested scene
// objects), next to BM_RagdollStep (physics_bench.cpp), the same scene on the
// physics world alone: the ratio of the two is the price of keeping the
// scene and the world in step (pose checks and writes, collider checks,
// events). BM_SceneRagdollWorldStep steps only the world of the same
// component-built scene, which splits that price from any difference in the
// simulation itself; BM_SceneRagdollFrame is the whole frame of a scene with
// nothing else in it. `pose_share` is the time of the pose copies over the
// world's step time within BM_SceneRagdollStep's own steps.
#include "../tests/engine/physics/scene_humanoid.h"
#include "engine/physics/physics_system.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace kb {
namespace {

constexpr float kStep = 0.02f;
constexpr int kSettleSteps = 50;

class RagdollScene {
public:
    explicit RagdollScene(int n) {
        scene_.AddSystem(&physics_);
        SceneObject& ground = scene_.CreateObject("Ground");
        ground.GetTransform().SetPosition({0.f, -0.5f, 0.f});
        ground.AddBehaviour<BoxCollider>()->SetSize({200.f, 1.f, 200.f});
        for (int i = 0; i < n; ++i) test::SpawnHumanoid(scene_, *humanoid_, test::HumanoidGridFeet(i));
        for (int i = 0; i < kSettleSteps; ++i) scene_.RunFrame(kStep);
    }
    Scene& GetScene() { return scene_; }
    PhysicsSystem& Physics() { return physics_; }

private:
    PhysicsSystem physics_{test::AwakeWorld()};
    Scene scene_;
    std::unique_ptr<Template> humanoid_ = test::HumanoidTemplate();
};

void PerRagdoll(benchmark::State& state) {
    // Seconds per ragdoll and step (printed with its SI prefix, "36us").
    state.counters["time_per_ragdoll"] =
        benchmark::Counter(double(state.range(0)), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SceneRagdollStep(benchmark::State& state) {
    RagdollScene s(int(state.range(0)));
    const PhysicsSystem::StepStats before = s.Physics().Stats();
    for (auto _ : state) s.Physics().FixedStep(s.GetScene(), kStep);
    PerRagdoll(state);
    // Measured in the same steps: the pose copies against the world's step.
    const PhysicsSystem::StepStats& after = s.Physics().Stats();
    state.counters["pose_share"] = (after.poseSeconds - before.poseSeconds) / (after.seconds - before.seconds);
}

void BM_SceneRagdollWorldStep(benchmark::State& state) {
    RagdollScene s(int(state.range(0)));
    for (auto _ : state) s.Physics().World().Step(kStep);
    PerRagdoll(state);
}

void BM_SceneRagdollFrame(benchmark::State& state) {
    RagdollScene s(int(state.range(0)));
    for (auto _ : state) s.GetScene().RunFrame(kStep);
    PerRagdoll(state);
}

BENCHMARK(BM_SceneRagdollStep)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneRagdollWorldStep)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SceneRagdollFrame)->Arg(1)->Arg(10)->Arg(50)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
} // namespace kb
