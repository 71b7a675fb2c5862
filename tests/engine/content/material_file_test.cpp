// The shared materials file: entries become material settings the library
// builds from; faults carry their place and leave the entry out.
#include "engine/content/material_file.h"
#include "engine/renderer/material.h"
#include "engine/render/material_library.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kb {
namespace {

// Turns the faults into readable "file:line:column: message" strings for use in failure output.
std::vector<std::string> Formatted(const Diagnostics& d) {
    std::vector<std::string> out;
    for (const Diagnostic& f : d.All()) out.push_back(f.Format());
    return out;
}

TEST(MaterialFileTest, ReadsEveryKeyAndTheLibraryBuildsTheMaterial) {
    Diagnostics faults;
    // The first entry uses every key; the second has no body at all, which is allowed and leaves
    // everything at its default.
    auto materials = MaterialFile::Read(R"(glow:
  shader: Lit
  colors: { _Color: "#ff0000", _EmissionColor: [0, 0.5, 0, 1] }
  floats: { _Glossiness: 0.7 }
  keywords: [_EMISSION]
  renderQueue: 2500
plain:
)",
                                        "materials.yaml", faults);
    EXPECT_TRUE(faults.All().empty()) << testing::PrintToString(Formatted(faults));
    ASSERT_EQ(materials.size(), 2u);
    // Materials come back in the order of the file, which these index checks rely on.
    EXPECT_EQ(materials[0].name, "glow");
    EXPECT_EQ(materials[1].name, "plain");
    // An entry that names no shader is Lit. Several of the fault cases below depend on this, as
    // they leave the shader out.
    EXPECT_EQ(materials[1].shader, ShaderKind::Lit);

    MaterialLibrary library;
    for (const MaterialSettings& m : materials) ASSERT_NE(library.Add(m), nullptr);
    std::shared_ptr<Material> glow = library.Find("glow");
    ASSERT_NE(glow, nullptr);
    // A hex colour of six digits has no alpha, and gets 1.
    EXPECT_EQ(glow->GetColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_EQ(glow->GetColor("_EmissionColor"), Color(0, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(glow->GetFloat("_Glossiness"), 0.7f);
    EXPECT_TRUE(glow->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(glow->RenderQueue(), 2500);
}

// Each case puts one mistake into entry "a" and follows it with a sound entry, to show that
// reading goes on after the fault.
TEST(MaterialFileTest, FaultsNameTheirPlaceAndDropOnlyTheirEntry) {
    struct Case {
        const char* text;
        // Null where just the number of faults is checked and not the wording.
        const char* fault;
    };
    // A wrong name is placed at the name and a wrong value at the value: in "  floats: {
    // _Exponent: 101 }" the name starts at column 13 and the number at 24. A colour channel out of
    // bounds is placed at the start of its list. 1e39 is too large for a float and so is refused
    // as a number, while -1e30 fits and is refused by its range.
    const Case cases[] = {
        {"a:\n  shader: Lite\n", "m.yaml:2:11: expected a shader kind (Unlit, Lit, SkyGradient, ParticleAdditive, ParticleAlpha), "
                                 "got \"Lite\" (did you mean \"Lit\"?)"},
        {"a:\n  colour: {}\n", "m.yaml:2:3: unknown material key \"colour\" (did you mean \"colors\"?)"},
        {"a:\n  colors: { _Color: red }\n", nullptr},
        {"a:\n  floats: [1]\n", nullptr},
        {"a:\n  renderQueue: -5\n", "m.yaml:2:16: the render queue must be 0 or more"},
        {"a: 3\n", "m.yaml:1:4: expected the material as a map, got \"3\""},
        // Names the shader does not read, wherever the shader stands.
        {"a:\n  shader: SkyGradient\n  colors: { _TopColr: \"#ffffff\" }\n",
         "m.yaml:3:13: SkyGradient materials have no colour \"_TopColr\" (did you mean \"_TopColor\"?)"},
        {"a:\n  colors: { _TintColor: [1, 1, 1] }\n  shader: Unlit\n", "m.yaml:2:13: Unlit materials have no colour \"_TintColor\""},
        {"a:\n  shader: Unlit\n  floats: { _Glossiness: 0.5 }\n", "m.yaml:3:13: Unlit materials have no float \"_Glossiness\""},
        {"a:\n  keywords: [_EMISION]\n", "m.yaml:2:14: Lit materials have no keyword \"_EMISION\" (did you mean \"_EMISSION\"?)"},
        {"a:\n  shader: ParticleAlpha\n  keywords: [_EMISSION]\n", "m.yaml:3:14: ParticleAlpha materials have no keyword \"_EMISSION\""},
        // Values past their bounds.
        {"a:\n  shader: SkyGradient\n  floats: { _Exponent: -1e30 }\n", "m.yaml:3:24: -1e+30 is out of range: expected 0.01 to 100"},
        {"a:\n  shader: SkyGradient\n  floats: { _Exponent: 101 }\n", "m.yaml:3:24: 101 is out of range: expected 0.01 to 100"},
        {"a:\n  floats: { _Glossiness: 1.5 }\n", "m.yaml:2:26: 1.5 is out of range: expected 0 to 1"},
        {"a:\n  colors: { _Color: [1, 2, 3] }\n", "m.yaml:2:21: 2 is out of range: expected 0 to 1"},
        {"a:\n  colors: { _EmissionColor: [0, 0, 0, -0.5] }\n", "m.yaml:2:29: -0.5 is out of range: expected 0 to 1"},
        {"a:\n  floats: { _Glossiness: .nan }\n", "m.yaml:2:26: expected a number, got \".nan\""},
        {"a:\n  floats: { _Glossiness: 1e39 }\n", "m.yaml:2:26: expected a number, got \"1e39\""},
    };
    for (const Case& c : cases) {
        Diagnostics faults;
        // The added entry has to start at the left margin, so each case text must end with a line
        // break.
        auto materials = MaterialFile::Read(std::string(c.text) + "good: { shader: Unlit }\n", "m.yaml", faults);
        // Exactly one: a mistake must not set off further faults about the same entry.
        ASSERT_EQ(faults.Count(), 1u) << c.text << testing::PrintToString(Formatted(faults));
        if (c.fault) {
            EXPECT_EQ(faults.All()[0].Format(), c.fault) << c.text;
        }
        // The faulty entry is left out whole, rather than kept with its bad part missing.
        ASSERT_EQ(materials.size(), 1u) << c.text;
        EXPECT_EQ(materials[0].name, "good");
    }
}

// Puts ", " between items. An empty list gives an empty string, which still makes a valid empty
// map or list in the text built below.
std::string Joined(const std::vector<std::string>& items) {
    std::string out;
    for (const std::string& item : items) out += (out.empty() ? "" : ", ") + item;
    return out;
}

// Each name every shader kind reads, at both ends of its bounds.
TEST(MaterialFileTest, EveryPropertyAShaderReadsLoadsAtTheEndsOfItsBounds) {
    // The kinds are listed by hand, so a new shader kind is not covered until it is added here
    // with the name the file uses.
    const std::pair<ShaderKind, const char*> kinds[] = {{ShaderKind::Unlit, "Unlit"},
                                                        {ShaderKind::Lit, "Lit"},
                                                        {ShaderKind::SkyGradient, "SkyGradient"},
                                                        {ShaderKind::ParticleAdditive, "ParticleAdditive"},
                                                        {ShaderKind::ParticleAlpha, "ParticleAlpha"}};
    for (const auto& [kind, shader] : kinds) {
        // The names and bounds come from the same tables the shaders are described by, so a
        // property added to a listed kind is tested without touching this code.
        const ShaderReads& reads = ShaderReadsOf(kind);
        // One pass at the lower bounds and one at the upper; both must load without a fault, so
        // the bounds are inclusive.
        for (bool high : {false, true}) {
            std::vector<std::string> colors, floats, keywords;
            // Colours use 0 or 1 in all four channels, while each float below uses its own minimum
            // or maximum.
            for (const auto& c : reads.colors) colors.push_back(fmt::format("{}: {}", c.name, high ? "[1, 1, 1, 1]" : "[0, 0, 0, 0]"));
            for (const auto& f : reads.floats) floats.push_back(fmt::format("{}: {}", f.name, high ? f.max : f.min));
            for (std::string_view k : reads.keywords) keywords.emplace_back(k);
            // Doubled braces are fmt's way of writing a single one, so the colours come out as
            // "colors: { name: [0, 0, 0, 0] }".
            const std::string text = fmt::format("a:\n  shader: {}\n  colors: {{ {} }}\n  floats: {{ {} }}\n  keywords: [{}]\n", shader,
                                                 Joined(colors), Joined(floats), Joined(keywords));
            Diagnostics faults;
            auto materials = MaterialFile::Read(text, "m.yaml", faults);
            EXPECT_TRUE(faults.All().empty()) << text << testing::PrintToString(Formatted(faults));
            ASSERT_EQ(materials.size(), 1u) << text;
            EXPECT_EQ(materials[0].shader, kind) << text;
            // The counts catch a property that is dropped without a fault, which the check for
            // faults above would miss.
            EXPECT_EQ(materials[0].colors.size(), reads.colors.size()) << text;
            EXPECT_EQ(materials[0].floats.size(), reads.floats.size()) << text;
            EXPECT_EQ(materials[0].keywords.size(), reads.keywords.size()) << text;
        }
    }
}

} // namespace
} // namespace kb
