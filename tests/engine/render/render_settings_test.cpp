/*
 * Checks the small calculations behind a frame's look, with plain values and no scene: how much of
 * a surface shows through fog, which three ambient colours a mode yields, and how keyed curves
 * blend. The functions take settings and return a result, so each check stands alone.
 */
#include "engine/renderer/ambient_settings.h"
#include "engine/renderer/fog_settings.h"
#include "engine/renderer/keyed_curve.h"
#include "engine/renderer/material.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kb {
namespace {

TEST(FogFactor, FollowsEachModesFormula) {
    struct Case {
        FogMode mode;
        float density, start, end, distance, expected;
    };
    // The factor is the share of the surface's own colour that is left: 1 is clear, 0 is all fog.
    // Linear gives (end - distance) / (end - start), held within 0 and 1: (30 - 25) / 20 = 0.25.
    // Exponential gives exp(-density x distance), and the squared mode squares that product first:
    // 0.05 x 40 = 2, hence exp(-4). At distance 20 the product is 1, so both modes agree.
    const Case cases[] = {
        {FogMode::Linear, 0.f, 10.f, 30.f, 5.f, 1.f},
        {FogMode::Linear, 0.f, 10.f, 30.f, 10.f, 1.f},
        {FogMode::Linear, 0.f, 10.f, 30.f, 25.f, 0.25f},
        {FogMode::Linear, 0.f, 10.f, 30.f, 40.f, 0.f},
        {FogMode::Linear, 0.f, 20.f, 20.f, 19.f, 1.f},   // empty span: a hard edge
        {FogMode::Linear, 0.f, 20.f, 20.f, 21.f, 0.f},
        {FogMode::Exponential, 0.05f, 0.f, 0.f, 20.f, std::exp(-1.f)},
        {FogMode::ExponentialSquared, 0.05f, 0.f, 0.f, 20.f, std::exp(-1.f)},
        {FogMode::ExponentialSquared, 0.05f, 0.f, 0.f, 40.f, std::exp(-4.f)},
        {FogMode::Exponential, 0.f, 0.f, 0.f, 100.f, 1.f},
    };
    for (const Case& c : cases) {
        FogSettings fog;
        fog.enabled = true;
        fog.mode = c.mode;
        fog.density = c.density;
        fog.startDistance = c.start;
        fog.endDistance = c.end;
        EXPECT_NEAR(FogFactor(fog, c.distance), c.expected, 1e-6f) << static_cast<int>(c.mode) << " at " << c.distance;
        // Switched off, fog leaves everything clear whatever the other fields say.
        fog.enabled = false;
        EXPECT_EQ(FogFactor(fog, c.distance), 1.f);
    }
}

TEST(ResolveAmbient, PicksTheColoursOfEachMode) {
    AmbientSettings a;
    a.skyColor = Color(0.6f, 0.6f, 0.6f, 1.f);
    a.equatorColor = Color(0.4f, 0.4f, 0.4f, 1.f);
    a.groundColor = Color(0.2f, 0.2f, 0.2f, 1.f);
    // Pure blue, green and red, unlike the greys of the settings, so each result shows whether it
    // came from the sky or from the settings.
    Material sky(ShaderKind::SkyGradient);
    sky.SetColor("_TopColor", Color(0.f, 0.f, 1.f, 1.f));
    sky.SetColor("_HorizonColor", Color(0.f, 1.f, 0.f, 1.f));
    sky.SetColor("_BottomColor", Color(1.f, 0.f, 0.f, 1.f));

    a.mode = AmbientMode::Flat;
    // Flat spreads the sky colour of the settings over all three directions and ignores the
    // material passed in.
    AmbientColors flat = ResolveAmbient(a, &sky);
    EXPECT_EQ(flat.sky, a.skyColor);
    EXPECT_EQ(flat.equator, a.skyColor);
    EXPECT_EQ(flat.ground, a.skyColor);

    a.mode = AmbientMode::Trilight;
    AmbientColors tri = ResolveAmbient(a, &sky);
    EXPECT_EQ(tri.equator, a.equatorColor);
    EXPECT_EQ(tri.ground, a.groundColor);

    a.mode = AmbientMode::Skybox;
    AmbientColors fromSky = ResolveAmbient(a, &sky);
    EXPECT_EQ(fromSky.sky, Color(0.f, 0.f, 1.f, 1.f));
    EXPECT_EQ(fromSky.equator, Color(0.f, 1.f, 0.f, 1.f));
    EXPECT_EQ(fromSky.ground, Color(1.f, 0.f, 0.f, 1.f));
    // With no sky material to read, the Skybox mode falls back on the colours of the settings.
    EXPECT_EQ(ResolveAmbient(a, nullptr).ground, a.groundColor);

    a.mode = AmbientMode::Flat;
    a.intensity = 0.5f;
    EXPECT_EQ(ResolveAmbient(a, nullptr).sky, a.skyColor * 0.5f);
}

TEST(KeyedCurve, BlendsBetweenKeysAndHoldsBeyondThem) {
    FloatCurve curve{{1.f, 0.f}, {0.f, 2.f}, {0.5f, 1.f}};   // keys sorted on insertion
    struct Case {
        float t, expected;
    };
    // At 0.25 the value lies halfway between 2 and 1, so 1.5. Before the first key and after the
    // last one the nearest key's value holds; the line isn't carried on.
    for (Case c : {Case{-1.f, 2.f}, Case{0.f, 2.f}, Case{0.25f, 1.5f}, Case{0.5f, 1.f}, Case{0.75f, 0.5f}, Case{1.f, 0.f},
                   Case{3.f, 0.f}}) {
        EXPECT_FLOAT_EQ(curve.Evaluate(c.t), c.expected) << c.t;
    }
    EXPECT_TRUE(FloatCurve().Empty());
    // A curve without keys still answers, with zero.
    EXPECT_EQ(FloatCurve().Evaluate(0.5f), 0.f);

    ColorGradient fade{{0.f, Color(1.f)}, {1.f, Color(1.f, 0.f, 0.f, 0.f)}};
    // Channels blend one by one, alpha included, so green, blue and alpha all stand at 0.5
    // halfway.
    EXPECT_EQ(fade.Evaluate(0.5f), Color(1.f, 0.5f, 0.5f, 0.5f));
}

} // namespace
} // namespace kb
