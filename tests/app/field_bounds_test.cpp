// Every number a content file can give (behaviour fields, their nested
// members, clips, controllers, transforms, the settings' gravity) has sane
// bounds, and a value past them is a fault at its line and column, so
// `kickback check` stops it instead of the game failing as the level is built.
#include "app/game_types.h"
#include "engine/anim/animation_clip.h"
#include "engine/anim/animator_controller.h"
#include "engine/content/content_test_env.h"
#include "engine/core/declaration.h"
#include "engine/math/rotation.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kb {
namespace {

// Vectors count as numbers because a range applies to their components. A numeric type not listed
// here would pass the bounds test unnoticed, so a new one has to be added.
bool IsNumber(const ValueOps& ops) {
    return ops.type == typeid(int) || ops.type == typeid(float) || ops.type == typeid(double) || ops.type == typeid(Vec2) ||
           ops.type == typeid(Vec3);
}

// The paths below `path` of numbers a file may give without any bound.
void CollectUnbounded(const ValueOps& ops, const ValueRange* range, const std::string& path, std::vector<std::string>& out) {
    switch (ops.kind) {
    case ValueOps::Kind::Plain:
        // The range is the nearest one given on the way down; null means that neither this value
        // nor anything around it set one.
        if (IsNumber(ops) && !range) out.push_back(path);
        break;
    // Items have no range of their own, so the list's range covers each of them, and "[]" in the
    // path marks the step into the list.
    case ValueOps::Kind::Array: CollectUnbounded(*ops.element(), range, path + "[]", out); break;
    case ValueOps::Kind::Struct:
        // A member's own range replaces the one from outside, and a member without one inherits
        // it. A member "x" below "clip" is reported as "clip.x".
        for (const StructMember& m : *ops.members())
            CollectUnbounded(*m.ops(), m.range ? &*m.range : range, path + "." + m.name, out);
        break;
    default: break;
    }
}

TEST(FieldBounds, EveryNumberInContentHasBounds) {
    // The types a content file can name, not the tests' own.
    std::vector<const TypeInfo*> types;
    // Fills the list with the game's types, so a type registered only by some test is not held to
    // this rule.
    RegisterGameTypes(&types);
    std::vector<std::string> unbounded;
    for (const TypeInfo* type : types)
        for (const auto& f : type->fields)
            CollectUnbounded(f->Ops(), f->Range() ? &*f->Range() : nullptr, type->name + "." + f->Name(), unbounded);
    // Clips and controllers are walked from their own descriptions, in addition to the fields of
    // the registered types. No outer range is passed, so their members have to bring the bounds
    // themselves.
    CollectUnbounded(OpsOf<AnimationClip>(), nullptr, "clip", unbounded);
    CollectUnbounded(OpsOf<AnimatorController>(), nullptr, "controller", unbounded);
    std::string list;
    // All paths are gathered before the check, so one failure names every field that still needs a
    // range.
    for (const std::string& path : unbounded) list += "\n  " + path;
    EXPECT_TRUE(unbounded.empty()) << "number fields without .Range(min, max):" << list;
}

struct BoundCase {
    const char* name;
    std::string inside, outside; ///< a scene's component, just inside and just outside the bounds
    // Written as line:column: message. For the Timer case, the entry starts at column 5 and 39
    // characters come before the number, so the fault is at 2:44.
    std::string fault;           ///< the fault of `outside` in scenes/test.yaml
};

std::string SceneWith(const std::string& entry) { return "objects:\n  - " + entry + "\n"; }

class FieldBoundsCase : public ::testing::TestWithParam<BoundCase> {
protected:
    // Component names in a scene can only be resolved once the types are registered. A fixture is
    // made for each case, so registering has to bear being repeated in one process.
    FieldBoundsCase() { RegisterGameTypes(); }
};

TEST_P(FieldBoundsCase, TheValueJustInsideLoadsAndTheOneOutsideIsAFaultAtItsPlace) {
    {
        // Each half has an environment of its own because both load the same scenes/test.yaml, so
        // the faults of one cannot show up in the other.
        ContentTestEnv env;
        env.Build();
        EXPECT_NE(env.LoadScene(SceneWith(GetParam().inside)), nullptr);
        EXPECT_TRUE(env.FaultsOf("scenes/test.yaml").empty()) << ::testing::PrintToString(env.FaultsOf("scenes/test.yaml"));
    }
    ContentTestEnv env;
    env.Build();
    EXPECT_EQ(env.LoadScene(SceneWith(GetParam().outside)), nullptr);
    // The whole list is compared, so a second fault fails too. A list item is faulted at the item
    // itself (2:53 for the second price), but a vector at its opening bracket: 2:42 in the
    // VectorComponent case is the "[" and not the 0.
    EXPECT_EQ(env.FaultsOf("scenes/test.yaml"), std::vector<std::string>{GetParam().fault});
}

// Columns count from 1 on line 2, where the entry starts at column 5.
INSTANTIATE_TEST_SUITE_P(
    Kickback, FieldBoundsCase,
    ::testing::Values(
        BoundCase{"Timer", "components: [ { DestroyTimer: { timer: 3600 } } ]", "components: [ { DestroyTimer: { timer: 3601 } } ]",
                  "2:44: 3601 is out of range: expected 0 to 3600"},
        BoundCase{"Iterations", "components: [ { EnemyActiveRagdoll: { solverIterations: 100 } } ]",
                  "components: [ { EnemyActiveRagdoll: { solverIterations: 0 } } ]", "2:61: 0 is out of range: expected 1 to 100"},
        BoundCase{"NestedSize", "components: [ { ParticleSystem: { settings: { shape: { radius: 10000 } } } } ]",
                  "components: [ { ParticleSystem: { settings: { shape: { radius: 10001 } } } } ]",
                  "2:68: 10001 is out of range: expected 0 to 10000"},
        BoundCase{"DriveStiffness", "components: [ { DriveJoint: { angularXDrive: { positionSpring: 1e7 } } } ]",
                  "components: [ { DriveJoint: { angularXDrive: { positionSpring: 2e7 } } } ]",
                  "2:68: 20000000 is out of range: expected 0 to 10000000"},
        BoundCase{"ListItem", "components: [ { UIUpgrade: { _listPrices: [100, 1000000000] } } ]",
                  "components: [ { UIUpgrade: { _listPrices: [100, 2000000000] } } ]",
                  "2:53: 2000000000 is out of range: expected 0 to 1000000000"},
        BoundCase{"VectorComponent", "components: [ { BoxCollider: { size: [1, 10000, 1] } } ]",
                  "components: [ { BoxCollider: { size: [1, 0, 1] } } ]", "2:42: 0 is out of range: expected 0.001 to 10000"},
        BoundCase{"Position", "position: [0, 100000, 0]", "position: [0, -100001, 0]",
                  "2:15: -100001 is out of range: expected -100000 to 100000"},
        BoundCase{"Scale", "scale: [1, 1, 10000]", "scale: [1, 1, 10001]", "2:12: 10001 is out of range: expected -10000 to 10000"},
        BoundCase{"FogColour", "components: [ { RenderEnvironment: { fogColor: [1, 1, 1, 1] } } ]",
                  "components: [ { RenderEnvironment: { fogColor: [1, 2, 3] } } ]", "2:52: 2 is out of range: expected 0 to 1"},
        BoundCase{"FogColourOfALook", "components: [ { EnvironmentSetter: { fogColor: [0, 0, 0, 0] } } ]",
                  "components: [ { EnvironmentSetter: { fogColor: [0, 0, -0.1] } } ]",
                  "2:52: -0.1 is out of range: expected 0 to 1"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FieldBounds, AClipLongerThanAnHourIsAFault) {
    ContentTestEnv env;
    env.AddClip("ok", "length: 3600\n");
    env.AddClip("long", "length: 3601\n");
    env.Build();
    EXPECT_TRUE(env.FaultsOf("clips/ok.yaml").empty());
    EXPECT_EQ(env.FaultsOf("clips/long.yaml"), std::vector<std::string>{"1:9: 3601 is out of range: expected 0 to 3600"});
}

TEST(FieldBounds, GravityIsBoundedInTheSettings) {
    Diagnostics faults;
    ProjectSettings settings = ProjectSettings::Read("gravity: [0, -1001, 0]\n", "settings.yaml", faults);
    // Fatal, because the next line reads the first fault and there must be one.
    ASSERT_EQ(faults.Of("settings.yaml").size(), 1u);
    EXPECT_EQ(faults.Of("settings.yaml")[0].message, "-1001 is out of range: expected -1000 to 1000");
    // A refused value does not stop the read: the settings come back with -9.81 in y and not with
    // the -1001 from the file.
    EXPECT_FLOAT_EQ(settings.gravity.y, -9.81f);
    // A fresh collector, because the first one already holds a fault for the same file name. The
    // value -1000 is the lower limit itself and has to be taken as it is.
    Diagnostics none;
    EXPECT_FLOAT_EQ(ProjectSettings::Read("gravity: [0, -1000, 0]\n", "settings.yaml", none).gravity.y, -1000.f);
    EXPECT_TRUE(none.Of("settings.yaml").empty());
}

} // namespace
} // namespace kb
