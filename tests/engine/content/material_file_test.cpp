// The shared materials file: entries become material settings the library
// builds from; faults carry their place and leave the entry out.
#include "engine/content/material_file.h"
#include "engine/render/material.h"
#include "engine/render/material_library.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

std::vector<std::string> Formatted(const Diagnostics& d) {
    std::vector<std::string> out;
    for (const Diagnostic& f : d.All()) out.push_back(f.Format());
    return out;
}

TEST(MaterialFileTest, ReadsEveryKeyAndTheLibraryBuildsTheMaterial) {
    Diagnostics faults;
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
    EXPECT_EQ(materials[0].name, "glow");
    EXPECT_EQ(materials[1].name, "plain");
    EXPECT_EQ(materials[1].shader, ShaderKind::Lit);

    MaterialLibrary library;
    for (const MaterialSettings& m : materials) ASSERT_NE(library.Add(m), nullptr);
    std::shared_ptr<Material> glow = library.Find("glow");
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->GetColor("_Color"), Color(1, 0, 0, 1));
    EXPECT_EQ(glow->GetColor("_EmissionColor"), Color(0, 0.5f, 0, 1));
    EXPECT_FLOAT_EQ(glow->GetFloat("_Glossiness"), 0.7f);
    EXPECT_TRUE(glow->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(glow->RenderQueue(), 2500);
}

TEST(MaterialFileTest, FaultsNameTheirPlaceAndDropOnlyTheirEntry) {
    struct Case {
        const char* text;
        const char* fault;
    };
    const Case cases[] = {
        {"a:\n  shader: Lite\n", "m.yaml:2:11: expected a shader kind (Unlit, Lit, SkyGradient, ParticleAdditive, ParticleAlpha), "
                                 "got \"Lite\" (did you mean \"Lit\"?)"},
        {"a:\n  colour: {}\n", "m.yaml:2:3: unknown material key \"colour\" (did you mean \"colors\"?)"},
        {"a:\n  colors: { _Color: red }\n", nullptr},
        {"a:\n  floats: [1]\n", nullptr},
        {"a:\n  renderQueue: -5\n", "m.yaml:2:16: the render queue must be 0 or more"},
        {"a: 3\n", "m.yaml:1:4: expected the material as a map, got \"3\""},
    };
    for (const Case& c : cases) {
        Diagnostics faults;
        auto materials = MaterialFile::Read(std::string(c.text) + "good: { shader: Unlit }\n", "m.yaml", faults);
        ASSERT_EQ(faults.Count(), 1u) << c.text << testing::PrintToString(Formatted(faults));
        if (c.fault) {
            EXPECT_EQ(faults.All()[0].Format(), c.fault) << c.text;
        }
        ASSERT_EQ(materials.size(), 1u) << c.text;
        EXPECT_EQ(materials[0].name, "good");
    }
}

} // namespace
} // namespace kb
