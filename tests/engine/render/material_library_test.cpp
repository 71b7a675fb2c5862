/*
 * Checks that a material library builds materials from settings, finds them again by name and
 * keeps one material for each name. Add refuses a name that is taken, while Replace puts a new
 * material in its place and leaves the old object to those who hold it. The last test covers the
 * link from a scene to the library that serves it.
 */
#include "engine/core/scene.h"
#include "engine/platform/log_recorder.h"
#include "engine/render/material_library.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(MaterialLibrary, BuildsMaterialsFromSettingsOverTheShaderDefaults) {
    MaterialLibrary library;
    auto glow = library.Add({.name = "red_glow",
                             .shader = ShaderKind::Lit,
                             .colors = {{"_Color", Color(1.f, 0.2f, 0.2f, 1.f)}, {"_EmissionColor", Color(0.6f, 0.f, 0.f, 1.f)}},
                             .floats = {{"_Glossiness", 0.5f}},
                             .keywords = {"_EMISSION"}});
    ASSERT_NE(glow, nullptr);
    EXPECT_EQ(glow->Name(), "red_glow");
    EXPECT_EQ(glow->GetColor("_Color"), Color(1.f, 0.2f, 0.2f, 1.f));
    EXPECT_EQ(glow->GetColor("_EmissionColor"), Color(0.6f, 0.f, 0.f, 1.f));
    EXPECT_EQ(glow->GetFloat("_Glossiness"), 0.5f);
    EXPECT_TRUE(glow->IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(glow->RenderQueue(), kGeometryQueue);

    // No queue is given, so the transparency comes from the shader kind alone. The glass below
    // shows the other way round: an explicit queue wins over what its shader would start with.
    auto spark = library.Add({.name = "spark", .shader = ShaderKind::ParticleAdditive});
    EXPECT_EQ(spark->GetColor("_TintColor"), Color(1.f));   // the shader's default
    EXPECT_TRUE(spark->IsTransparent());
    auto glass = library.Add({.name = "glass", .shader = ShaderKind::Unlit, .renderQueue = kTransparentQueue + 10});
    EXPECT_EQ(glass->RenderQueue(), kTransparentQueue + 10);

    EXPECT_EQ(library.Find("red_glow"), glow);
    EXPECT_EQ(library.Find("nope"), nullptr);
    // The failed lookup of "nope" must not have left an entry behind.
    EXPECT_EQ(library.Count(), 3u);
}

TEST(MaterialLibrary, RefusesEmptyAndTakenNamesWithAnError) {
    MaterialLibrary library;
    auto first = library.Add({.name = "stone"});
    for (const char* name : {"", "stone"}) {
        // A new recorder for each name, so each refusal is counted by itself and must log exactly
        // one line.
        LogRecorder log;
        EXPECT_EQ(library.Add({.name = name, .shader = ShaderKind::Unlit}), nullptr) << name;
        EXPECT_EQ(log.Lines(LogLevel::Error).size(), 1u) << name;
    }
    EXPECT_EQ(library.Find("stone"), first);
    // The refused settings asked for Unlit, so a material still on the default Lit proves that the
    // stored one was not overwritten.
    EXPECT_EQ(library.Find("stone")->Shader(), ShaderKind::Lit);
    EXPECT_EQ(library.Count(), 1u);
}

// A content reload puts new settings in place of the old under the same name.
TEST(MaterialLibrary, ReplaceTakesTheNameOverAndKeepsOneMaterialOfIt) {
    MaterialLibrary library;
    auto old = library.Add({.name = "stone"});
    library.Add({.name = "sand"});
    // Recording starts after the first two adds, so the empty error list at the end speaks for the
    // Replace calls alone.
    LogRecorder log;
    auto fresh = library.Replace({.name = "stone", .shader = ShaderKind::Unlit});
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, old);
    EXPECT_EQ(library.Find("stone"), fresh);
    EXPECT_EQ(library.Find("stone")->Shader(), ShaderKind::Unlit);
    EXPECT_EQ(old->Shader(), ShaderKind::Lit) << "a holder of the old one keeps it as it was";
    // Counted before "clay" is added: "stone" was swapped and not added again, which leaves it and
    // "sand".
    EXPECT_EQ(library.Count(), 2u);
    EXPECT_NE(library.Replace({.name = "clay"}), nullptr) << "a new name is simply added";
    EXPECT_TRUE(log.Lines(LogLevel::Error).empty());
}

// `b` serves its scene after `a` has done so, which would expose a single global library, as the
// later call would win for both scenes.
TEST(MaterialLibrary, EachSceneFindsNamesInTheLibraryServingIt) {
    MaterialLibrary a, b;
    Scene first, second, unserved;
    a.Serve(first);
    b.Serve(second);
    EXPECT_EQ(MaterialLibrary::Of(first), &a);
    EXPECT_EQ(MaterialLibrary::Of(second), &b) << "the library made last does not take the first scene over";
    EXPECT_EQ(MaterialLibrary::Of(unserved), nullptr);
}

} // namespace
} // namespace kb
