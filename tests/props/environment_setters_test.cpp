// Each level's fog, ambient light and sky: the shipped environment
// templates written over the scene's own environment as a level is built,
// and the scene's own back for a level that sets none.
#include "engine/core/scene.h"
#include "engine/renderer/material.h"
#include "engine/render/render_environment.h"
#include "game_test_context.h"
#include "props/environment_setter.h"
#include "props/lighting_settings.h"
#include "props/sky_setter.h"
#include "shipped_content.h"

#include <gtest/gtest.h>

#include <string>

namespace kb {
namespace {

class EnvironmentSettersTest : public ::testing::Test {
protected:
    EnvironmentSettersTest() {
        // The game scene's own environment, as in game.yaml.
        auto* own = ctx.GetScene().CreateObject("Environment").AddBehaviour<RenderEnvironment>();
        own->skyMaterial = "sky";
        own->ambientMode = AmbientMode::Trilight;
        own->fogEnabled = true;
        own->fogMode = FogMode::Linear;
        own->fogStart = 40.f;
        own->fogEnd = 120.f;
    }

    /// A game whose levels are the named templates, built from level 0.
    GameManager& Game(std::initializer_list<const char*> levels) {
        SceneObject& game = ctx.GetScene().CreateObject("Game");
        auto* container = game.AddBehaviour<LevelsContainer>();
        for (const char* name : levels) container->_listLevels.push_back(content.Find(name));
        auto* manager = game.AddBehaviour<GameManager>();
        manager->_levelsContainer = container;
        ctx.Frames(1);
        return *manager;
    }
    void Build(GameManager& game, int level) {
        game.SetLevelNum(level);
        game.Init();
        ctx.Frames(1);
    }
    EnvironmentSettings Shown() { return RenderEnvironment::InEffect(ctx.GetScene()); }
    static std::string SkyOf(const EnvironmentSettings& e) { return e.sky ? e.sky->Name() : "none"; }

    test::GameTestContext ctx;
    test::ShippedContent content{ctx.GetApp()};
};

TEST_F(EnvironmentSettersTest, EachLevelShowsItsOwnLookAndOneWithoutSettersTheScenesOwn) {
    GameManager& game = Game({"level_08", "level_04", "level_base"});
    struct Look {
        int level;
        const char* sky;
        AmbientMode ambient;
        float fogStart;
        float sunIntensity;
    };
    const Look looks[] = {
        {0, "sky_night", AmbientMode::Trilight, 30.f, 1.1f},
        {1, "sky_dusk", AmbientMode::Trilight, 35.f, 0.9f},
        {2, "sky", AmbientMode::Trilight, 40.f, 1.f}, // no setters: the scene's own, sun included
        {0, "sky_night", AmbientMode::Trilight, 30.f, 1.1f},
    };
    for (const Look& look : looks) {
        SCOPED_TRACE(look.sky);
        if (&look != looks) Build(game, look.level);
        const EnvironmentSettings shown = Shown();
        EXPECT_EQ(SkyOf(shown), look.sky);
        EXPECT_EQ(shown.ambient.mode, look.ambient);
        EXPECT_EQ(shown.fog.mode, FogMode::Linear);
        EXPECT_EQ(shown.fog.startDistance, look.fogStart);
        EXPECT_TRUE(shown.fog.enabled);
        EXPECT_FLOAT_EQ(shown.sun.intensity, look.sunIntensity);
        if (look.level == 2) EXPECT_EQ(shown.sun.tint, Color(1.f, 1.f, 1.f, 1.f));
        else EXPECT_NE(shown.sun.tint, Color(1.f, 1.f, 1.f, 1.f)) << "night and dusk tint the sun";
        EXPECT_EQ(RenderEnvironment::Overridden(ctx.GetScene()), look.level != 2);
    }

    // Every level's start says what it shows.
    const auto traced = ctx.EventsOf("environment");
    ASSERT_EQ(traced.size(), 4u);
    EXPECT_NE(traced[0].find(R"("sky":"sky_night")"), std::string::npos) << traced[0];
    EXPECT_NE(traced[0].find(R"("ambient":{"mode":"trilight"})"), std::string::npos) << traced[0];
    EXPECT_NE(traced[2].find(R"("sky":"sky")"), std::string::npos) << traced[2];
    EXPECT_NE(traced[2].find(R"("start":40.0)"), std::string::npos) << traced[2];
}

TEST_F(EnvironmentSettersTest, SettersWriteOnlyTheirOwnValuesOverTheScenesEnvironment) {
    SceneObject& level = ctx.GetScene().CreateObject("Level");
    level.AddBehaviour<SkySetter>(); // no material: no sky
    auto* fog = level.AddBehaviour<EnvironmentSetter>();
    fog->isFogEnabled = true;
    fog->fogMode = FogMode::ExponentialSquared;
    fog->density = 0.04f;
    fog->fogColor = Color(0.1f, 0.2f, 0.3f, 1.f);
    auto* light = level.AddBehaviour<LightingSettings>();
    light->ambientMode = AmbientMode::Flat;
    light->isFogEnabled = true;
    ctx.Frames(1);

    const EnvironmentSettings shown = Shown();
    EXPECT_EQ(shown.sky, nullptr);
    EXPECT_EQ(shown.fog.mode, FogMode::ExponentialSquared);
    EXPECT_FLOAT_EQ(shown.fog.density, 0.04f);
    EXPECT_EQ(shown.fog.color, Color(0.1f, 0.2f, 0.3f, 1.f));
    EXPECT_EQ(shown.ambient.mode, AmbientMode::Flat);
    // Not written by any setter: the scene's own values carry over.
    EXPECT_EQ(shown.ambient.skyColor, RenderEnvironment::Active(ctx.GetScene())->ambientSkyColor);

    // Like the game's own settings, the values outlive the setters' object.
    ctx.GetScene().Destroy(&level);
    ctx.Frames(1);
    EXPECT_EQ(Shown().fog.mode, FogMode::ExponentialSquared);
}

} // namespace
} // namespace kb
