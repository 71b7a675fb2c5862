// Writing loaded objects back out gives a file that loads to the same
// objects: scenes (stored and live) and templates.
#include "content_test_env.h"
#include "engine/content/content_writer.h"
#include "engine/core/scene.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// Loads scene and template text through ContentTestEnv, writes the result with ContentWriter,
// reads that text again and compares the two. Saved text leaves defaults out, so scenes are
// compared through a dump that writes them in; selected values and object pointers are then
// checked one by one. The scene text here puts ids, paths, component indexes, template overrides,
// an empty reference and an unnamed layer into one file to stretch both reader and writer.
const char* kRichScene = R"(objects:
  - id: pair
    template: lamp_pair
    rotation: [10, 20, 30]
    overrides:
      Right: {active: false}
  - name: "Rig: main"
    tag: Player
    layer: Enemy
    position: [0.1, -2, 3.5]
    rotation: [0, -90, 0]
    scale: [1, 2, 0.5]
    components:
      - ValueProbe:
          flag: true
          count: 42
          speed: 0.1
          label: "true"
          mode: blink
          v2: [1, 2]
          v3: [3, 4, 5]
          v4: [6, 7, 8, 9]
          tint: [0.3, 0.2, 0.1]
          turn: [45, 0, 0]
          weights: [0.1, 0.2, 0.3]
          points: [[1, 1, 1]]
          modes: [pulse]
          next: menu
          material: metal
      - Beacon: {lamp: "#hand", enabled: false}
      - Beacon: {lamp: "Rig: main", color: "#336699cc"}
      - RefHolder:
          target: "#pair/Left/Bulb"
          beacon: "#rig:1"
          targets: ["#hand", "#pair", ~]
          beacons: ["#pair/Right"]
      - Spawner: {shot: lamp, extras: [lamp_pair, lamp]}
    id: rig
    children:
      - id: hand
        name: Hand
        layer: 31
        children:
          - name: Hand
)";

class RoundTripTest : public ::testing::Test {
protected:
    void SetUp() override {
        env.AddTemplate("lamp", R"(name: Lamp
components:
  - Beacon: {lamp: "#bulb"}
children:
  - id: bulb
    name: Bulb
)");
        // Nests lamp twice, so the id bulb exists once in each copy and a reference has to stay
        // within its own.
        env.AddTemplate("lamp_pair", R"(name: Pair
children:
  - {template: lamp, name: Left}
  - {template: lamp, name: Right}
)");
        env.Build();
    }
    // Turns each fault into a test failure that shows the text. It goes through all faults
    // gathered in env so far, not just those of this read, and may return null, which callers
    // assert on. A second read takes another name so that its faults name another file.
    std::unique_ptr<StoredScene> Load(const std::string& text, const std::string& name = "test") {
        auto scene = env.LoadScene(text, name);
        for (const Diagnostic& d : env.faults.All()) ADD_FAILURE() << d.Format() << "\n" << text;
        return scene;
    }
    std::string Dump(const StoredScene& scene) {
        ContentWriter writer(&env.settings);
        // With defaults written, a value lost on the way shows up as its default and breaks the
        // comparison.
        writer.SetWriteDefaults(true);
        return writer.SceneText(scene.Roots());
    }
    ContentTestEnv env;
};

TEST_F(RoundTripTest, ASavedSceneLoadsToTheSameScene) {
    auto first = Load(kRichScene);
    ASSERT_TRUE(first);
    const std::string saved = ContentWriter(&env.settings).SceneText(first->Roots());
    auto second = Load(saved, "again");
    ASSERT_TRUE(second);
    EXPECT_EQ(Dump(*second), Dump(*first)) << saved;

    // What the dump could hide if reader and writer agreed to drop it.
    const SceneObject& rig = *second->Roots()[1];
    EXPECT_EQ(rig.Name(), "Rig: main");
    auto beacons = rig.GetBehaviours<Beacon>();
    ASSERT_EQ(beacons.size(), 2u);
    EXPECT_FALSE(beacons[0]->Enabled());
    EXPECT_TRUE(beacons[1]->Enabled());
    EXPECT_EQ(beacons[1]->lamp.Get(), &rig);
    const RefHolder& h = *rig.GetBehaviour<RefHolder>();
    // The reference #rig:1 counts from 0, so it means the second Beacon.
    EXPECT_EQ(h.beacon.Get(), beacons[1]);
    EXPECT_EQ(h.target.Get(), &second->Roots()[0]->GetTransform().Find("Left/Bulb")->Owner());
    EXPECT_FALSE(second->Roots()[0]->GetTransform().Find("Right")->Owner().ActiveSelf());
    EXPECT_EQ(rig.GetBehaviour<Spawner>()->shot.Get(), env.templates.Find("lamp"));
    EXPECT_EQ(rig.GetBehaviour<ValueProbe>()->label, "true");
    // Layer 31 has no name in the test settings, so it has to survive as a bare number.
    EXPECT_EQ(rig.GetTransform().Child(0).Owner().Layer(), 31);
}

TEST_F(RoundTripTest, LeavesDefaultsOutAndNamesOnlyWhatIsReferred) {
    // A refers to B by path; the writer turns that into an id, which it takes from B's name and
    // adds to B. Nothing refers to C, so it gets none, and Beacon's other fields are at their
    // defaults and stay out.
    auto stored = Load("objects:\n  - name: A\n    components:\n      - Beacon: {lamp: B}\n  - name: B\n  - name: C\n");
    ASSERT_TRUE(stored);
    EXPECT_EQ(ContentWriter(&env.settings).SceneText(stored->Roots()),
              "objects:\n  - name: A\n    components:\n      - Beacon: {lamp: \"#B\"}\n  - id: B\n    name: B\n  - name: C\n");
}

TEST_F(RoundTripTest, ALiveSceneSavesWhatItHoldsNow) {
    auto stored = Load(kRichScene);
    ASSERT_TRUE(stored);
    Scene scene;
    stored->Instantiate(scene);
    SceneObject& added = scene.CreateObject("Added");
    added.GetTransform().SetLocalPosition(Vec3(7, 8, 9));
    // Two objects are called Hand; the check further down expects the outer one, the rig's first
    // child.
    added.AddBehaviour<RefHolder>()->target = scene.FindObject("Hand");
    const std::string saved = ContentWriter(&env.settings).SceneText(scene);
    auto again = Load(saved, "again");
    ASSERT_TRUE(again);
    auto roots = again->Roots();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[2]->Name(), "Added");
    EXPECT_EQ(roots[2]->GetTransform().LocalPosition(), Vec3(7, 8, 9));
    EXPECT_EQ(roots[2]->GetBehaviour<RefHolder>()->target.Get(), &roots[1]->GetTransform().Child(0).Owner());
    // Leaves out Added, which the stored scene does not have, so that the rest can be compared
    // with the original.
    std::vector<const SceneObject*> firstTwo(roots.begin(), roots.begin() + 2);
    ContentWriter dump(&env.settings);
    dump.SetWriteDefaults(true);
    EXPECT_EQ(dump.SceneText(firstTwo), Dump(*stored));
}

TEST_F(RoundTripTest, ASavedTemplateLoadsToTheSameTemplate) {
    const Template& pair = *env.templates.Find("lamp_pair");
    ContentWriter writer(&env.settings);
    const std::string saved = writer.TemplateText(pair.Root());
    env.AddTemplate("saved_pair", saved);
    env.Build();
    const Template* again = env.templates.Find("saved_pair");
    ASSERT_TRUE(again) << saved << (env.faults.Empty() ? "" : env.faults.All()[0].Format());
    EXPECT_EQ(writer.TemplateText(again->Root()), saved);
    const SceneObject& left = again->Root().GetTransform().Find("Left")->Owner();
    // Left and Right both have a Bulb; Left's Beacon has to point to the one in its own copy.
    EXPECT_EQ(left.GetBehaviour<Beacon>()->lamp.Get(), &left.GetTransform().Find("Bulb")->Owner());
}

} // namespace
} // namespace kb
