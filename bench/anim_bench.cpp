// Cost of the animation pass per character: a looping clip turning nine
// bones (27 Euler curves of 5 keys), events, and both hands solved by the IK
// pass every frame; and of evaluating one curve.
#include "engine/anim/animation_system.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_ik_hook.h"
#include "engine/core/scene.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kb {
namespace {

// Gives both hands a full-weight goal that moves with the character, and receives the clip's
// events.
class BenchHands : public Behaviour, public AnimatorIKHook {
public:
    static constexpr const char* kTypeName = "BenchHands";
    void OnAnimatorIK(Animator& a) override {
        const Vec3 base = GetTransform().Position();
        for (IKGoal g : {IKGoal::LeftHand, IKGoal::RightHand}) {
            const float side = g == IKGoal::LeftHand ? -1.f : 1.f;
            a.SetIKPositionWeight(g, 1.f);
            a.SetIKRotationWeight(g, 1.f);
            // Side mirrors the goal: with the character at x = 3, the left hand aims at x = 2.55
            // and the right at 3.45. In the rest pose that is about 0.35 from the upper arm bone,
            // less than the arm's 0.55, so the solver has to bend the elbow.
            a.SetIKPosition(g, base + Vec3(0.45f * side, 1.5f, 0.25f));
            a.SetIKRotation(g, Euler(0.f, 0.f, 90.f * side));
        }
    }
    void Count() { ++events; }
    int events = 0;
    // The clip's events find the method by this string, so it must match the name used in
    // WalkController.
    static void Declare(Declaration<BenchHands>& d) { d.Method("Count", &BenchHands::Count); }
};

// Samples one whole sine period at 0, 0.25, 0.5, 0.75 and 1, so the first and last keys agree and
// the loop has no jump. Amplitude 10 with phase 0 gives about 0, 10, 0, -10, 0.
AnimationCurve Wave(float amplitude, float phase) {
    std::vector<CurveKey> keys;
    for (int i = 0; i <= 4; ++i) {
        const float t = 0.25f * float(i);
        keys.push_back({t, amplitude * std::sin(6.2831853f * (t + phase)), 0.f, 0.f});
    }
    return AnimationCurve(std::move(keys));
}

std::shared_ptr<AnimatorController> WalkController() {
    // These paths start below the character's root and must spell the names and nesting that
    // MakeCharacter builds.
    const std::vector<std::string> bones{"Spine",        "Spine/Chest",          "Spine/Chest/Head",
                                         "Spine/Chest/L", "Spine/Chest/L/LL",     "Spine/Chest/L/LL/LH",
                                         "Spine/Chest/R", "Spine/Chest/R/RL",     "Spine/Chest/R/RL/RH"};
    auto clip = std::make_shared<AnimationClip>();
    clip->name = "walk";
    clip->length = 1.f;
    clip->loop = true;
    clip->events = {{0.f, "Count"}, {0.5f, "Count"}};
    for (size_t b = 0; b < bones.size(); ++b)
        for (int axis = 0; axis < 3; ++axis) {
            ClipCurve c;
            c.path = bones[b];
            // Relies on the three Euler properties being consecutive enum values, starting at
            // EulerX.
            c.property = ClipProperty(int(ClipProperty::EulerX) + axis);
            // Amplitudes of 10 to 12 and phases of 0 to 0.8 keep the bones from all turning alike.
            c.curve = Wave(10.f + float(axis), 0.1f * float(b));
            clip->curves.push_back(std::move(c));
        }
    auto controller = std::make_shared<AnimatorController>();
    controller->states = {{"Walk", clip, 1.f}};
    controller->ikPass = true;
    return controller;
}

void MakeCharacter(Scene& scene, const std::shared_ptr<AnimatorController>& controller, float x) {
    SceneObject& root = scene.CreateObject("Character");
    root.GetTransform().SetLocalPosition(Vec3(x, 0.f, 0.f));
    // Creates a child at an offset from its parent, so a parent has to be made before its
    // children.
    auto bone = [&](const char* name, SceneObject& parent, Vec3 offset) -> SceneObject& {
        SceneObject& o = scene.CreateObject(name, &parent);
        o.GetTransform().SetLocalPosition(offset);
        return o;
    };
    SceneObject& chest = bone("Chest", bone("Spine", root, {0.f, 1.f, 0.f}), {0.f, 0.3f, 0.f});
    bone("Head", chest, {0.f, 0.3f, 0.f});
    auto* animator = root.AddBehaviour<Animator>();
    SceneObject& l = bone("L", chest, {-0.2f, 0.2f, 0.f});
    SceneObject& ll = bone("LL", l, {-0.3f, 0.f, 0.f});
    SceneObject& lh = bone("LH", ll, {-0.25f, 0.f, 0.f});
    SceneObject& r = bone("R", chest, {0.2f, 0.2f, 0.f});
    SceneObject& rl = bone("RL", r, {0.3f, 0.f, 0.f});
    SceneObject& rh = bone("RH", rl, {0.25f, 0.f, 0.f});
    // The arm bones are assigned by hand, each side from the upper arm down to the hand.
    animator->leftUpperArm = &l;
    animator->leftLowerArm = &ll;
    animator->leftHand = &lh;
    animator->rightUpperArm = &r;
    animator->rightLowerArm = &rl;
    animator->rightHand = &rh;
    animator->controller = controller;
    root.AddBehaviour<BenchHands>();
}

void BM_AnimationPassPerCharacter(benchmark::State& state) {
    // Declared before the scene, so it outlives the scene that holds its address.
    AnimationSystem system;
    Scene scene;
    scene.AddSystem(&system);
    const auto controller = WalkController();
    for (int i = 0; i < state.range(0); ++i) MakeCharacter(scene, controller, float(i));
    // One frame runs untimed, so that first-frame work stays out of the measurement.
    scene.RunFrame(1.f / 60.f);
    for (auto _ : state) scene.RunFrame(1.f / 60.f);
    // Each iteration advances every character by one frame, so the item rate is character frames
    // per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("items = characters");
}
BENCHMARK(BM_AnimationPassPerCharacter)->Arg(1)->Arg(20)->Arg(100);

void BM_CurveEvaluate(benchmark::State& state) {
    const AnimationCurve curve = Wave(1.f, 0.f);
    float t = 0.f, sum = 0.f;
    for (auto _ : state) {
        sum += curve.Evaluate(t);
        // About 73 steps cover the curve, and the wrap keeps the remainder, so the next lap
        // samples slightly shifted times: 1.0001 becomes 0.0001.
        t += 0.0137f;
        if (t > 1.f) t -= 1.f;
    }
    // Using the sum keeps the compiler from dropping the evaluations.
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_CurveEvaluate);

} // namespace
} // namespace kb
