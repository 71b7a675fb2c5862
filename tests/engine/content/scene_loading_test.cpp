// Scene files into stored scenes and live scenes: values of every kind,
// object keys, references, nested templates with overrides.
#include "content_test_env.h"
#include "engine/core/scene.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// Walks a slash-separated path of names down from o. A missing object throws with the path in the
// message, so the test fails there and no null reference reaches the checks that follow.
const SceneObject& Child(const SceneObject& o, const std::string& path) {
    const Transform* t = o.GetTransform().Find(path);
    if (!t) throw std::runtime_error("no child " + path + " under " + o.Name());
    return t->Owner();
}

// Rotated vectors carry rounding error from the trigonometry, so they are compared within a
// tolerance and not exactly.
void ExpectVec(Vec3 a, Vec3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-5f);
    EXPECT_NEAR(a.y, b.y, 1e-5f);
    EXPECT_NEAR(a.z, b.z, 1e-5f);
}

class SceneLoadingTest : public ::testing::Test {
protected:
    // Builds the environment before loading, so templates have to be added before this call. Every
    // collected fault, from the build as well as from the scene, becomes a test failure. The
    // result can still be null, which is why callers assert it before they use it.
    std::unique_ptr<StoredScene> Load(const std::string& text) {
        env.Build();
        auto scene = env.LoadScene(text);
        for (const Diagnostic& d : env.faults.All()) ADD_FAILURE() << d.Format();
        return scene;
    }
    // GoogleTest makes a new fixture for each test, so templates and faults do not carry over from
    // one test to the next.
    ContentTestEnv env;
};

TEST_F(SceneLoadingTest, ReadsEveryValueKind) {
    auto stored = Load(R"(objects:
  - components:
      - ValueProbe:
          flag: true
          count: -7
          speed: +2.5e1
          label: "Hello: world"
          mode: pulse
          v2: [1, 2]
          v3: [1, 2, 3]
          v4: [1, 2, 3, 4]
          tint: "#ff800040"
          turn: [0, 90, 0]
          weights: [1, 2.5]
          points: [[1, 2, 3], [4, 5, 6]]
          modes: [blink, steady]
          next: arena
          material: red_glow
      - ValueProbe: {tint: [0.5, 0.25, 1], label: ~, weights: ~}
)");
    ASSERT_TRUE(stored);
    // One object may hold several components of the same type; they come back in the order of the
    // file.
    const auto probes = stored->Roots()[0]->GetBehaviours<ValueProbe>();
    ASSERT_EQ(probes.size(), 2u);
    const ValueProbe& p = *probes[0];
    EXPECT_TRUE(p.flag);
    EXPECT_EQ(p.count, -7);
    // The text +2.5e1 has a leading plus and an exponent: 2.5 times 10 is 25, which a float holds
    // exactly.
    EXPECT_EQ(p.speed, 25.f);
    EXPECT_EQ(p.label, "Hello: world");
    EXPECT_EQ(p.mode, BlinkMode::Pulse);
    EXPECT_EQ(p.v2, Vec2(1, 2));
    EXPECT_EQ(p.v3, Vec3(1, 2, 3));
    EXPECT_EQ(p.v4, Vec4(1, 2, 3, 4));
    // The digits are read in pairs as red, green, blue, alpha: ff is 255/255, 80 is 128/255, 00 is
    // 0 and 40 is 64/255.
    EXPECT_EQ(p.tint, Color(1.f, 128.f / 255.f, 0.f, 64.f / 255.f));
    // A turn of 90 degrees about y takes +z to +x.
    ExpectVec(p.turn * Vec3(0, 0, 1), Vec3(1, 0, 0)); // the engine's Euler convention
    EXPECT_EQ(p.weights, (std::vector<float>{1.f, 2.5f}));
    EXPECT_EQ(p.points, (std::vector<Vec3>{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(p.modes, (std::vector<BlinkMode>{BlinkMode::Blink, BlinkMode::Steady}));
    EXPECT_EQ(p.next.name, "arena");
    EXPECT_EQ(p.material.name, "red_glow");
    const ValueProbe& q = *probes[1];
    EXPECT_EQ(q.tint, Color(0.5f, 0.25f, 1.f, 1.f)); // alpha 1 when left out
    // The YAML null ~ gives an empty string and an empty list, and is not a fault.
    EXPECT_EQ(q.label, "");
    EXPECT_TRUE(q.weights.empty());
}

TEST_F(SceneLoadingTest, ReadsObjectKeysWithTheirDefaults) {
    auto stored = Load(R"(objects:
  - {}
  - id: rig
    tag: Player
    layer: Enemy
    active: false
    position: [1, 2, 3]
    rotation: [90, 0, 0]
    scale: [2, 2, 2]
    components:
      - Beacon: {lamp: "#rig", enabled: false}
    children:
      - name: First
        layer: 2
      - name: Second
)");
    ASSERT_TRUE(stored);
    auto roots = stored->Roots();
    // The empty entry {} still makes an object, so the rig is the second root.
    ASSERT_EQ(roots.size(), 2u);
    const SceneObject& plain = *roots[0];
    EXPECT_EQ(plain.Name(), "Object");
    EXPECT_EQ(plain.Tag(), "Untagged");
    EXPECT_EQ(plain.Layer(), 0);
    EXPECT_TRUE(plain.ActiveSelf());
    EXPECT_EQ(plain.GetTransform().LocalPosition(), Vec3(0.f));
    EXPECT_EQ(plain.GetTransform().LocalScale(), Vec3(1.f));

    const SceneObject& rig = *roots[1];
    EXPECT_EQ(rig.Name(), "rig"); // the id when no name is given
    EXPECT_EQ(rig.Tag(), "Player");
    // A layer may be given by name, as here where Enemy is layer 9 in the environment's settings,
    // or by index, as the child First does with 2.
    EXPECT_EQ(rig.Layer(), 9);
    EXPECT_FALSE(rig.ActiveSelf());
    const Transform& t = rig.GetTransform();
    EXPECT_EQ(t.LocalPosition(), Vec3(1, 2, 3));
    // A turn of 90 degrees about x takes +z to -y.
    ExpectVec(t.LocalRotation() * Vec3(0, 0, 1), Vec3(0, -1, 0));
    EXPECT_EQ(t.LocalScale(), Vec3(2.f));
    ASSERT_EQ(t.ChildCount(), 2u);
    EXPECT_EQ(t.Child(0).Owner().Name(), "First");
    EXPECT_EQ(t.Child(0).Owner().Layer(), 2);
    EXPECT_EQ(t.Child(1).Owner().Name(), "Second");
    // Beacon does not declare a field named enabled; the loader takes that key next to the
    // declared ones. The lamp must be set, so the entry points it at its own object.
    EXPECT_FALSE(rig.GetBehaviour<Beacon>()->Enabled());
}

// The text uses each form of reference: "#arm" finds an object by id, "#arm/Hand" goes down from
// that object by name, and Body/Arm is a path of names that starts at a root. A suffix such as
// ":1" picks among components of the wanted type, counting from 0.
TEST_F(SceneLoadingTest, ResolvesReferencesOfEveryShape) {
    auto stored = Load(R"(objects:
  - components:
      - RefHolder:
          target: "#arm/Hand"
          beacon: "#arm:1"
          targets: ["#arm", Body/Arm, Body, ~]
          beacons: ["#arm", "#arm:1"]
  - name: Body
    children:
      - id: arm
        name: Arm
        components:
          - Beacon: {lamp: "#arm/Hand", period: 1}
          - Beacon: {lamp: Body, period: 2}
        children:
          - name: Hand
)");
    ASSERT_TRUE(stored);
    auto roots = stored->Roots();
    const SceneObject& body = *roots[1];
    const SceneObject& arm = Child(body, "Arm");
    const SceneObject& hand = Child(body, "Arm/Hand");
    auto beacons = arm.GetBehaviours<Beacon>();
    const RefHolder& h = *roots[0]->GetBehaviour<RefHolder>();
    EXPECT_EQ(h.target.Get(), &hand);
    // "#arm:1" is the second Beacon on Arm, the one with period 2.
    EXPECT_EQ(h.beacon.Get(), beacons[1]);
    ASSERT_EQ(h.targets.size(), 4u);
    EXPECT_EQ(h.targets[0].Get(), &arm);
    EXPECT_EQ(h.targets[1].Get(), &arm);
    EXPECT_EQ(h.targets[2].Get(), &body);
    // A null entry keeps its place as an unset reference, so the list still has four entries and
    // the indices match the file.
    EXPECT_FALSE(h.targets[3].IsSet());
    ASSERT_EQ(h.beacons.size(), 2u);
    // Without a suffix the first matching component is taken.
    EXPECT_EQ(h.beacons[0].Get(), beacons[0]);
    EXPECT_EQ(h.beacons[1].Get(), beacons[1]);
    // The Hand is written after the Beacon that refers to it, so a reference may point further
    // down in the file.
    EXPECT_EQ(beacons[0]->lamp.Get(), &hand);
    EXPECT_EQ(beacons[1]->lamp.Get(), &body);
}

TEST_F(SceneLoadingTest, InstantiatedSceneReferencesItsOwnObjectsBeforeWaking) {
    auto stored = Load(R"(objects:
  - components:
      - Beacon: {lamp: "#later"}
  - id: later
    name: Later
)");
    ASSERT_TRUE(stored);
    Scene scene;
    // The first root refers to the second. Were each root copied and woken on its own, the Beacon
    // would wake before its target existed and lampAtCreate would hold "none". All the roots must
    // be copied and linked before the first OnCreate runs.
    auto roots = stored->Instantiate(scene);
    ASSERT_EQ(roots.size(), 2u);
    const Beacon& beacon = *roots[0]->GetBehaviour<Beacon>();
    EXPECT_EQ(beacon.lamp.Get(), roots[1]) << "a reference to a later root points at the scene's copy";
    EXPECT_EQ(beacon.lampAtCreate, "Later") << "fields and references are set before OnCreate";
    EXPECT_TRUE(roots[0]->ActiveInHierarchy());
    EXPECT_EQ(scene.Objects().size(), 2u);
}

class TemplateNestingTest : public SceneLoadingTest {
protected:
    // Only registers the template texts. Nothing is parsed until env.Build(), which Load calls and
    // the tests without a scene call themselves.
    void SetUp() override {
        env.AddTemplate("lamp", R"(name: Lamp
components:
  - Beacon: {lamp: "#bulb", period: 0.5}
children:
  - id: bulb
    name: Bulb
    components:
      - ValueProbe: {label: plain, count: 1}
)");
        // Under a nested entry, components changes the components of the copied root, while
        // overrides reaches deeper objects. The Bulb is addressed twice here, by its name and by
        // the id it has inside lamp, and both changes must land on the same object.
        env.AddTemplate("lamp_pair", R"(name: Pair
components:
  - RefHolder: {target: "#left/Bulb", beacon: Right}
children:
  - template: lamp
    id: left
    name: Left
    position: [-1, 0, 0]
  - template: lamp
    name: Right
    position: [1, 0, 0]
    components:
      - Beacon: {period: 0.25}
    overrides:
      Bulb:
        components:
          - ValueProbe: {count: 2}
      "#bulb": {tag: Player}
)");
        // A template key at the root makes a variant: the file starts as a copy of lamp and states
        // only what differs.
        env.AddTemplate("red_lamp", R"(template: lamp
name: RedLamp
components:
  - Beacon: {color: "#ff0000"}
)");
    }
};

TEST_F(TemplateNestingTest, NestsTwiceWithOverridesAtEveryLevel) {
    auto stored = Load(R"(objects:
  - template: lamp_pair
    position: [0, 5, 0]
    overrides:
      Left/Bulb:
        active: false
        components:
          - ValueProbe: {label: changed}
      Right:
        components:
          - Beacon: {mode: pulse}
)");
    ASSERT_TRUE(stored);
    const SceneObject& pair = *stored->Roots()[0];
    // The scene entry gives no name, so the one from lamp_pair stays. Its position does replace
    // the root's own.
    EXPECT_EQ(pair.Name(), "Pair");
    EXPECT_EQ(pair.GetTransform().LocalPosition(), Vec3(0, 5, 0));
    const SceneObject& left = Child(pair, "Left");
    const SceneObject& right = Child(pair, "Right");
    EXPECT_EQ(left.GetTransform().LocalPosition(), Vec3(-1, 0, 0));

    // Level one (lamp_pair over lamp): the right lamp's own values.
    const Beacon& rightBeacon = *right.GetBehaviour<Beacon>();
    EXPECT_EQ(rightBeacon.period, 0.25f);
    EXPECT_EQ(right.GetBehaviours<Beacon>().size(), 1u) << "an override changes the component, it does not add one";
    // The count comes from the override by path and the tag from the one by id. The label was set
    // by neither, so it keeps the value from lamp.
    EXPECT_EQ(Child(right, "Bulb").GetBehaviour<ValueProbe>()->count, 2);
    EXPECT_EQ(Child(right, "Bulb").Tag(), "Player");
    EXPECT_EQ(Child(right, "Bulb").GetBehaviour<ValueProbe>()->label, "plain");
    // Level two (the scene over lamp_pair over lamp).
    EXPECT_EQ(rightBeacon.mode, BlinkMode::Pulse);
    const SceneObject& leftBulb = Child(left, "Bulb");
    EXPECT_FALSE(leftBulb.ActiveSelf());
    // An override changes just the keys it names: the scene sets the label, and count keeps the 1
    // from lamp.
    EXPECT_EQ(leftBulb.GetBehaviour<ValueProbe>()->label, "changed");
    EXPECT_EQ(leftBulb.GetBehaviour<ValueProbe>()->count, 1);
    EXPECT_EQ(left.GetBehaviour<Beacon>()->period, 0.5f);

    // References of each level point into this copy.
    EXPECT_EQ(left.GetBehaviour<Beacon>()->lamp.Get(), &leftBulb);
    // Both lamps come from the same text with the same id bulb, so the id has to be resolved
    // within each copy. A lookup over the whole pair could send this one to the left Bulb.
    EXPECT_EQ(rightBeacon.lamp.Get(), &Child(right, "Bulb"));
    const RefHolder& holder = *pair.GetBehaviour<RefHolder>();
    EXPECT_EQ(holder.target.Get(), &leftBulb);
    EXPECT_EQ(holder.beacon.Get(), &rightBeacon);

    // The templates themselves are untouched by the overrides.
    const Template& lampPair = *env.templates.Find("lamp_pair");
    EXPECT_TRUE(Child(lampPair.Root(), "Left/Bulb").ActiveSelf());
    EXPECT_EQ(Child(lampPair.Root(), "Left/Bulb").GetBehaviour<ValueProbe>()->label, "plain");
    // The count of 2 that lamp_pair sets belongs to its own copy; lamp keeps 1.
    EXPECT_EQ(Child(env.templates.Find("lamp")->Root(), "Bulb").GetBehaviour<ValueProbe>()->count, 1);
}

TEST_F(TemplateNestingTest, AVariantStartsFromItsTemplate) {
    env.Build();
    const Template* red = env.templates.Find("red_lamp");
    // The message looks at the first fault only if there is one, as the template could be missing
    // with an empty list.
    ASSERT_TRUE(red) << (env.faults.Empty() ? "" : env.faults.All()[0].Format());
    EXPECT_EQ(red->Root().Name(), "RedLamp");
    const Beacon& b = *red->Root().GetBehaviour<Beacon>();
    // Six hex digits leave the alpha out, and it becomes 1.
    EXPECT_EQ(b.color, Color(1, 0, 0, 1));
    EXPECT_EQ(b.period, 0.5f);
    // The reference was written in lamp, yet it must point at the Bulb of the variant and not at
    // the one in lamp.
    EXPECT_EQ(b.lamp.Get(), &Child(red->Root(), "Bulb"));
}

TEST_F(TemplateNestingTest, ReferencesInsideACopyPointIntoTheCopy) {
    env.Build();
    const Template& pairTemplate = *env.templates.Find("lamp_pair");
    Scene scene;
    // Two copies of one template live side by side, so a reference left on the template, or on the
    // other copy, shows up as a wrong address.
    SceneObject& a = scene.Instantiate(pairTemplate);
    SceneObject& b = scene.Instantiate(pairTemplate, Vec3(10, 0, 0), Identity());
    for (SceneObject* copy : {&a, &b}) {
        const SceneObject& leftBulb = Child(*copy, "Left/Bulb");
        const SceneObject& right = Child(*copy, "Right");
        EXPECT_FALSE(leftBulb.IsTemplate());
        EXPECT_EQ(Child(*copy, "Left").GetBehaviour<Beacon>()->lamp.Get(), &leftBulb);
        EXPECT_EQ(right.GetBehaviour<Beacon>()->lamp.Get(), &Child(right, "Bulb"));
        const RefHolder& holder = *copy->GetBehaviour<RefHolder>();
        EXPECT_EQ(holder.target.Get(), &leftBulb);
        EXPECT_EQ(holder.beacon.Get(), right.GetBehaviour<Beacon>());
        // This text is filled in by OnCreate, so it proves that the lamp was already linked when
        // the copy woke.
        EXPECT_EQ(Child(*copy, "Left").GetBehaviour<Beacon>()->lampAtCreate, "Bulb");
    }
    EXPECT_NE(&Child(a, "Left/Bulb"), &Child(b, "Left/Bulb"));
    EXPECT_EQ(b.GetTransform().Position(), Vec3(10, 0, 0));
}

struct TemplateFaultCase {
    const char* name;
    // Pairs of template name and YAML text.
    std::vector<std::pair<std::string, std::string>> templates;
    std::vector<std::string> faults; ///< "file:line:column: message", sorted by file
};

const TemplateFaultCase kTemplateCases[] = {
    {"IncludesItself", {{"loop", "name: Loop\nchildren:\n  - template: loop\n"}},
     {"templates/loop.yaml:3:15: template \"loop\" includes itself: loop -> loop"}},
    {"IncludesItselfThroughAnother",
     {{"a", "children:\n  - template: b\n"}, {"b", "children:\n  - children:\n      - template: a\n"}},
     {"templates/a.yaml:2:15: template \"b\" has faults", "templates/b.yaml:3:19: template \"a\" includes itself: a -> b -> a"}},
    {"VariantOfItself", {{"v", "template: v\n"}}, {"templates/v.yaml:1:11: template \"v\" includes itself: v -> v"}},
    {"NestsAFaultyOne", {{"good", "children:\n  - template: bad\n"}, {"bad", "tag: Nobody\n"}},
     {"templates/bad.yaml:1:6: unknown tag \"Nobody\" (tags are listed in settings.yaml)", "templates/good.yaml:2:15: template \"bad\" has faults"}},
    {"NamesAFaultyOne",
     {{"gun", "components:\n  - Spawner: {shot: shell}\n"}, {"shell", "children:\n  - template: shell\n"}},
     {"templates/gun.yaml:2:21: template \"shell\" has faults", "templates/shell.yaml:2:15: template \"shell\" includes itself: shell -> shell"}},
    {"NamesItself", {{"fountain", "components:\n  - Spawner: {shot: fountain}\n"}}, {}},
    {"RootNotAnEntry", {{"list", "- a\n"}}, {"templates/list.yaml:1:1: expected a template's object entry (a map of name, components, children, ...), got a list"}},
};

class TemplateFaultTest : public ::testing::TestWithParam<TemplateFaultCase> {};

TEST_P(TemplateFaultTest, ReportsInTheFileAtFault) {
    ContentTestEnv env;
    for (const auto& [name, text] : GetParam().templates) env.AddTemplate(name, text);
    env.Build();
    // Faults arrive in the order of loading, while the table lists them by file.
    env.faults.Sort();
    std::vector<std::string> faults;
    for (const Diagnostic& d : env.faults.All()) faults.push_back(d.Format());
    EXPECT_EQ(faults, GetParam().faults);
    for (const auto& [name, text] : GetParam().templates) {
        bool faulty = false;
        // A template counts as faulty when a diagnostic carries its own file name, so one that
        // merely nests a faulty one also counts: it gets a "has faults" entry of its own.
        for (const Diagnostic& d : env.faults.All()) faulty = faulty || d.file == "templates/" + name + ".yaml";
        EXPECT_EQ(env.templates.Find(name) == nullptr, faulty) << name << ": a template is handed out exactly when it has no fault";
    }
}

INSTANTIATE_TEST_SUITE_P(Templates, TemplateFaultTest, ::testing::ValuesIn(kTemplateCases),
                         [](const ::testing::TestParamInfo<TemplateFaultCase>& info) { return std::string(info.param.name); });

TEST(TemplateUseTest, ASceneNestingAFaultyTemplateDoesNotLoad) {
    ContentTestEnv env;
    env.AddTemplate("bad", "layer: Nowhere\n");
    env.Build();
    EXPECT_FALSE(env.LoadScene("objects:\n  - template: bad\n"));
    // The scene's fault marks the place that names the template. The unknown layer itself is not
    // repeated here, as it belongs to the template's file.
    EXPECT_EQ(env.FaultsOf("scenes/test.yaml"), (std::vector<std::string>{"2:15: template \"bad\" has faults"}));
}

} // namespace
} // namespace kb
