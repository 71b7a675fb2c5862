// Every fault of a content file is reported with its line and column, all
// of a file's faults at once, and a scene with faults does not load.
#include "content_test_env.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

// Deeper than any content file needs: a fault, never a stack overflow.
const char* DeepScene() {
    // The brackets balance, so depth is the only fault. Six levels are open before the first
    // bracket: the scene map, the object list, the entry, its component list, the component and
    // its fields. That bracket stands in column 31, so the 123rd stands in column 153 and opens
    // level 129, the first past the limit of 128, which is why TooDeep expects 3:153.
    static const std::string text =
        "objects:\n  - components:\n      - ValueProbe: {weights: " + std::string(10000, '[') + std::string(10000, ']') + "}\n";
    // The text is static, so this pointer stays valid after the return; kSceneCases stores it as a
    // bare pointer.
    return text.c_str();
}

// One row of the table and one test: reading the scene must give exactly the listed faults. A new
// kind of fault is covered by adding a row, with no change to the test body as long as lamp is the
// only template it needs.
struct FaultCase {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores; googletest rejects other names.
    const char* name;
    // Not owned: it points at a string literal or at DeepScene's static text. The expected lines
    // and columns are counted in this text, so a change to its indentation moves them.
    const char* scene;
    // The complete list, written as line:column: message without the file name, in order of place.
    // In NotANumber, 28 bytes stand before the value fast on the third line, which puts it at
    // 3:29.
    std::vector<std::string> faults;
};

// Column numbers count bytes from 1; each snippet is a whole scene file.
const FaultCase kSceneCases[] = {
    {"SyntaxError", "objects:\n  - name: [a, b\n", {"3:1: YAML syntax error: end of sequence flow not found"}},
    {"NotAMap", "- a\n- b\n", {"1:1: expected a scene as a map with objects: [...], got a list"}},
    {"UnknownSceneKey", "objcts: []\n", {"1:1: unknown key \"objcts\" in a scene file (did you mean \"objects\"?)"}},
    {"ObjectsNotAList", "objects: {a: 1}\n", {"1:10: expected a list of object entries, got a map"}},
    {"EntryNotAMap", "objects:\n  - Lamp\n", {"2:5: expected an object entry (a map of id, name, components, ...), got \"Lamp\""}},
    {"UnknownEntryKey", "objects:\n  - name: A\n    postion: [1, 2, 3]\n",
     {"3:5: unknown key \"postion\" in an object entry (did you mean \"position\"?)"}},
    {"DuplicateKey", "objects:\n  - name: A\n    name: B\n", {"3:5: duplicate key \"name\""}},
    {"UnknownType", "objects:\n  - name: A\n    components:\n      - Beakon: {}\n",
     {"4:9: unknown component type \"Beakon\" (did you mean \"Beacon\"?)"}},
    {"AbstractType", "objects:\n  - components: [Gadget]\n", {"2:18: component type \"Gadget\" is abstract and cannot be added"}},
    {"ComponentShape", "objects:\n  - components:\n      - [Beacon]\n", {"3:9: a component is written - TypeName: {field: value}, got a list"}},
    {"UnknownField", "objects:\n  - id: a\n    components:\n      - Beacon: {lamp: \"#a\", perod: 1}\n",
     {"4:30: Beacon has no field \"perod\" (did you mean \"period\"?)"}},
    {"FieldsNotAMap", "objects:\n  - components:\n      - ValueProbe: [1]\n", {"3:21: expected the fields of ValueProbe as a map, got a list"}},
    {"NotANumber", "objects:\n  - components:\n      - ValueProbe: {speed: fast}\n", {"3:29: expected a number, got \"fast\""}},
    {"NotFinite", "objects:\n  - components:\n      - ValueProbe: {speed: .inf}\n", {"3:29: expected a number, got \".inf\""}},
    {"NotAWholeNumber", "objects:\n  - components:\n      - ValueProbe: {count: 2.5}\n", {"3:29: expected a whole number, got \"2.5\""}},
    {"IntOutOfRange", "objects:\n  - components:\n      - ValueProbe: {count: 3000000000}\n",
     {"3:29: whole number out of range (-2147483648 to 2147483647)"}},
    {"NotAFlag", "objects:\n  - active: yes\n", {"2:13: expected true or false, got \"yes\""}},
    {"TextGotList", "objects:\n  - name: [a]\n", {"2:11: expected text, got a list"}},
    {"VectorLength", "objects:\n  - position: [1, 2]\n", {"2:15: expected a list of 3 numbers, got a list"}},
    {"VectorItem", "objects:\n  - scale: [1, x, 3]\n", {"2:16: expected a number, got \"x\""}},
    {"Rotation", "objects:\n  - rotation: 90\n", {"2:15: expected Euler angles [x, y, z] in degrees, got \"90\""}},
    {"EnumName", "objects:\n  - components:\n      - ValueProbe: {mode: blnk}\n",
     {"3:28: expected one of steady, blink, pulse, got \"blnk\" (did you mean \"blink\"?)"}},
    {"EnumInList", "objects:\n  - components:\n      - ValueProbe: {modes: [pulse, 3]}\n",
     {"3:37: expected one of steady, blink, pulse, got \"3\""}},
    {"ColourHex", "objects:\n  - components:\n      - ValueProbe: {tint: \"#ff00zz\"}\n",
     {"3:28: expected a list of 3 or 4 numbers or a colour (\"#rrggbb\" or \"#rrggbbaa\"), got \"#ff00zz\""}},
    {"ColourAsComment", "objects:\n  - components:\n      - ValueProbe:\n          tint: #ff8800\n",
     {"4:11: expected a list of 3 or 4 numbers or a colour (\"#rrggbb\" or \"#rrggbbaa\"), got nothing (#ff8800 is read as a comment: put it in quotes)"}},
    {"RefAsComment", "objects:\n  - id: bulb\n    components:\n      - Beacon:\n          lamp: #bulb\n",
     {"5:11: expected a reference, got nothing (#bulb is read as a comment: put it in quotes)"}},
    {"DanglingId", "objects:\n  - id: bulb\n  - components:\n      - Beacon: {lamp: \"#blub\"}\n",
     {"4:24: no object with id \"blub\" in this file (did you mean \"bulb\"?)"}},
    {"DanglingPath", "objects:\n  - name: Rig\n  - components:\n      - RefHolder: {target: Rig/Arm}\n",
     {"4:29: no object at path \"Rig/Arm\""}},
    {"PathBelowId", "objects:\n  - id: rig\n  - components:\n      - RefHolder: {target: \"#rig/Arm\"}\n",
     {"4:29: no object \"Arm\" under #rig"}},
    {"DotInScene", "objects:\n  - components:\n      - RefHolder: {target: .}\n",
     {"3:29: \".\" names a template's root; a scene has none"}},
    {"RefWithoutComponent", "objects:\n  - id: a\n  - components:\n      - RefHolder: {beacon: \"#a\"}\n",
     {"4:29: object \"a\" has no Beacon"}},
    {"NamedComponentMissing", "objects:\n  - id: a\n  - components:\n      - RefHolder: {beacon: \"#a:Beacon\"}\n",
     {"4:29: object \"a\" has no Beacon"}},
    {"NamedComponentOfAnotherType", "objects:\n  - id: a\n    components:\n      - RefHolder: {}\n      - RefHolder: {beacon: \"#a:RefHolder\"}\n",
     {"5:29: object \"a\" has no RefHolder that is a Beacon"}},
    {"ComponentIndex", "objects:\n  - id: a\n    components:\n      - Beacon: {lamp: \"#a\"}\n      - RefHolder: {beacon: \"#a:1\"}\n",
     {"5:29: object \"a\" has 1 Beacon component, not 2"}},
    {"IndexOnObjectRef", "objects:\n  - id: a\n    components:\n      - RefHolder: {target: \"#a:0\"}\n",
     {"4:29: \":n\" picks a component, but this field refers to an object"}},
    {"RefInList", "objects:\n  - id: a\n    components:\n      - RefHolder: {targets: [\"#a\", \"#b\"]}\n",
     {"4:37: no object with id \"b\" in this file"}},
    {"RefNotText", "objects:\n  - components:\n      - RefHolder: {target: [a]}\n",
     {"3:29: expected a reference (\"#id\" or a path of names), got a list"}},
    {"DuplicateId", "objects:\n  - id: a\n  - id: a\n", {"3:9: duplicate id \"a\" (first at line 2)"}},
    {"BadId", "objects:\n  - id: \"a b\"\n", {"2:9: an id is letters, digits, _ and -, got \"a b\""}},
    {"UnknownTag", "objects:\n  - tag: Playr\n", {"2:10: unknown tag \"Playr\" (tags are listed in settings.yaml) (did you mean \"Player\"?)"}},
    {"UnknownLayer", "objects:\n  - layer: Enemys\n", {"2:12: unknown layer \"Enemys\" (layers are named in settings.yaml) (did you mean \"Enemy\"?)"}},
    {"LayerOutOfRange", "objects:\n  - layer: 32\n", {"2:12: unknown layer \"32\" (layers are named in settings.yaml)"}},
    {"RequiredLeftOut", "objects:\n  - components:\n      - Beacon: {period: 1}\n", {"3:9: Beacon needs \"lamp\" (a required field)"}},
    {"RequiredSetToNothing", "objects:\n  - components:\n      - Beacon: {lamp: ~}\n", {"3:24: Beacon needs \"lamp\" (a required field), given empty"}},
    {"RequiredTemplate", "objects:\n  - components:\n      - Spawner: {extras: [lamp]}\n", {"3:9: Spawner needs \"shot\" (a required field)"}},
    {"UnknownTemplate", "objects:\n  - template: lamb\n", {"2:15: unknown template \"lamb\" (did you mean \"lamp\"?)"}},
    {"TemplateInTheWrongCase", "objects:\n  - template: Lamp\n", {"2:15: unknown template \"Lamp\" (did you mean \"lamp\"?)"}},
    {"TemplateField", "objects:\n  - components:\n      - Spawner: {shot: ghost}\n", {"3:25: unknown template \"ghost\""}},
    {"OverridesWithoutTemplate", "objects:\n  - overrides: {}\n", {"2:5: overrides belong to an entry that nests a template"}},
    {"OverrideMissingObject", "objects:\n  - template: lamp\n    overrides:\n      Bulp: {active: false}\n",
     {"4:7: template \"lamp\" has no object \"Bulp\""}},
    {"TemplateInOverride", "objects:\n  - template: lamp\n    overrides:\n      Bulb: {template: lamp}\n",
     {"4:14: an override cannot nest a template; add it under children"}},
    {"UnknownScene", "objects:\n  - components:\n      - ValueProbe: {next: arnea}\n", {"3:28: unknown scene \"arnea\" (did you mean \"arena\"?)"}},
    {"Alias", "objects:\n  - &a {name: A}\n  - *a\n", {"3:5: aliases (*name) are not supported; use a template to share objects"}},
    {"SecondDocument", "objects: []\n---\nobjects: []\n", {"2:1: a content file holds one YAML document; remove the second"}},
    {"TooDeep", DeepScene(), {"3:153: nesting deeper than 128 levels"}},
    {"AllFaultsAtOnce",
     "objects:\n  - name: A\n    tag: Nobody\n    components:\n      - Beacon: {lamp: \"#nowhere\", period: slow}\n      - Missing\n"
     "  - id: A1\n    layer: Nothing\n",
     {"3:10: unknown tag \"Nobody\" (tags are listed in settings.yaml)", "5:24: no object with id \"nowhere\" in this file",
      "5:44: expected a number, got \"slow\"", "6:9: unknown component type \"Missing\"",
      "8:12: unknown layer \"Nothing\" (layers are named in settings.yaml)"}},
};

// Holds no state of its own; the parameter is a row of kSceneCases.
class SceneFaultTest : public ::testing::TestWithParam<FaultCase> {};

// Reads the row's text in a fresh environment and compares the faults filed under that scene's
// path with the row's list. A missing, extra, reworded or misplaced fault fails the row, so a
// reader that stopped at the first fault would fail AllFaultsAtOnce.
TEST_P(SceneFaultTest, ReportsLineColumnAndMessage) {
    const FaultCase& c = GetParam();
    // New for each row, because faults pile up in the environment and are not cleared between
    // reads.
    ContentTestEnv env;
    // The one template the rows can nest. Its name is what lamb and Lamp are corrected to, and its
    // object Bulb is what the misspelt override Bulp misses; ghost must stay unknown for
    // TemplateField to hold.
    env.AddTemplate("lamp", "name: Lamp\nchildren:\n  - id: bulb\n    name: Bulb\ncomponents:\n  - Beacon: {lamp: \"#bulb\"}\n");
    // Has to come before the scene is read, because scene entries look templates up in the built
    // library; it also adds any template faults to env.faults.
    env.Build();
    // Guards the setup: a fault in lamp would make scenes that nest it fail for the wrong reason.
    // The streamed text is evaluated only when the assertion fails, so front() is not reached on
    // an empty list.
    ASSERT_TRUE(env.faults.Empty()) << env.faults.All().front().Format();
    // No name is passed, so the text is read as test and its faults are filed under
    // scenes/test.yaml, the path asked for on the next line.
    std::unique_ptr<StoredScene> scene = env.LoadScene(c.scene);
    std::vector<std::string> faults = env.FaultsOf("scenes/test.yaml");
    // Order counts. In AllFaultsAtOnce the missing id #nowhere at 5:24 can be known only after the
    // last object has been read, yet it has to come before the bad number at 5:44.
    EXPECT_EQ(faults, c.faults);
    // Checks both directions: a scene with a fault must come back null, and a null scene must have
    // a fault to explain it.
    EXPECT_EQ(scene == nullptr, !faults.empty()) << "a scene loads exactly when it has no fault";
}

// Makes a test from each row and names it after the row, as in DuplicateKey, instead of by its
// index, so a failure points to its row and a single row can be picked with a filter.
INSTANTIATE_TEST_SUITE_P(Snippets, SceneFaultTest, ::testing::ValuesIn(kSceneCases),
                         [](const ::testing::TestParamInfo<FaultCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kb
