/*
 * Checks a material's named colours, floats and keywords, the defaults that its shader kind gives
 * it, and its queue. The shader kind sets the starting properties and queue, after which the
 * setters change that one material. An instance starts from its source's values and then goes its
 * own way.
 */
#include "engine/core/log.h"
#include "engine/renderer/material.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

TEST(Material, EachShaderKindStartsWithTheColoursItsShaderReads) {
    struct Case {
        ShaderKind kind;
        const char* property;
        bool transparent;
    };
    for (const Case& c : {Case{ShaderKind::Unlit, "_Color", false}, Case{ShaderKind::Lit, "_Color", false},
                          Case{ShaderKind::Lit, "_EmissionColor", false}, Case{ShaderKind::SkyGradient, "_TopColor", false},
                          Case{ShaderKind::SkyGradient, "_HorizonColor", false}, Case{ShaderKind::SkyGradient, "_BottomColor", false},
                          Case{ShaderKind::ParticleAdditive, "_TintColor", true}, Case{ShaderKind::ParticleAlpha, "_TintColor", true}}) {
        // A fresh material for each row, so only the constructor can have put the property there.
        // Lit and the sky kind take several rows because they start with more than one colour.
        Material m(c.kind);
        EXPECT_TRUE(m.HasColor(c.property)) << c.property;
        EXPECT_EQ(m.IsTransparent(), c.transparent) << c.property;
    }
    Material lit(ShaderKind::Lit);
    // Black emission with the keyword off means that a new Lit material does not glow until both
    // are changed.
    EXPECT_EQ(lit.GetColor("_EmissionColor"), Color(0.f, 0.f, 0.f, 1.f));
    EXPECT_FALSE(lit.IsKeywordEnabled("_EMISSION"));
}

TEST(Material, ColoursFloatsAndKeywordsByName) {
    Material m(ShaderKind::Lit, "Enemy");
    m.SetColor("_Color", Color(1.f, 0.f, 0.f, 1.f));
    m.SetColor("_RimColor", Color(0.2f));   // not read by the shader, still kept
    m.SetFloat("_Glossiness", 0.8f);
    EXPECT_EQ(m.GetColor("_Color"), Color(1.f, 0.f, 0.f, 1.f));
    EXPECT_EQ(m.GetColor("_RimColor"), Color(0.2f));
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.8f);

    m.EnableKeyword("_EMISSION");
    // Enabled twice but disabled once below: a keyword is either on or off, with no count of how
    // often it was enabled.
    m.EnableKeyword("_EMISSION");
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    m.DisableKeyword("_EMISSION");
    EXPECT_FALSE(m.IsKeywordEnabled("_EMISSION"));
    // Turning off a keyword that was never on has to be accepted quietly.
    m.DisableKeyword("_NOT_THERE");
}

TEST(Material, ReadingAMissingPropertyLogsAndGivesZero) {
    Material m(ShaderKind::Unlit, "Wall");
    // Declared before the sink, which refers to it, so it is destroyed after the sink is gone.
    std::string errors;
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors += std::string(text) + "\n";
    });
    EXPECT_EQ(m.GetColor("_EmissionColor"), Color(0.f));
    EXPECT_FLOAT_EQ(m.GetFloat("_Cutoff"), 0.f);
    EXPECT_NE(errors.find("'Wall' has no colour property '_EmissionColor'"), std::string::npos) << errors;
    EXPECT_NE(errors.find("'Wall' has no float property '_Cutoff'"), std::string::npos) << errors;
    // ColorOr returns the caller's fallback for a missing colour, where GetColor above gives zero.
    EXPECT_EQ(m.ColorOr("_EmissionColor", Color(0.5f)), Color(0.5f));
}

TEST(Material, AnInstanceChangesAloneFromItsSource) {
    Material shared(ShaderKind::Lit, "Body");
    // Set before the instance is made, so the instance must start with 0.1. The later change to
    // 0.9 must then leave the source at 0.1.
    shared.SetColor("_EmissionColor", Color(0.1f));
    auto mine = shared.Instance();
    EXPECT_EQ(mine->Name(), "Body (Instance)");
    EXPECT_EQ(mine->GetColor("_EmissionColor"), Color(0.1f));
    mine->EnableKeyword("_EMISSION");
    mine->SetColor("_EmissionColor", Color(0.9f));
    EXPECT_FALSE(shared.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(shared.GetColor("_EmissionColor"), Color(0.1f));
}

// The limit is inclusive: a material at kTransparentQueue blends and one just below it does not.
// The shader stays Lit throughout, so the queue alone decides.
TEST(Material, RenderQueueDecidesBlending) {
    Material m(ShaderKind::Lit);
    EXPECT_EQ(m.RenderQueue(), kGeometryQueue);
    m.SetRenderQueue(kTransparentQueue);
    EXPECT_TRUE(m.IsTransparent());
    m.SetRenderQueue(kTransparentQueue - 1);
    EXPECT_FALSE(m.IsTransparent());
}

} // namespace
} // namespace kb
