#include "engine/renderer/surface_shade.h"

#include "engine/renderer/material.h"

#include <gtest/gtest.h>

namespace kb {
namespace {

TEST(ContrastRatio, RunsFromOneForEqualLuminanceToTwentyOneForBlackOnWhite) {
    EXPECT_NEAR(ContrastRatio(Color(0.f, 0.f, 0.f, 1.f), Color(1.f)), 21.f, 1e-3f);
    EXPECT_NEAR(ContrastRatio(Color(1.f), Color(0.f, 0.f, 0.f, 1.f)), 21.f, 1e-3f);
    EXPECT_NEAR(ContrastRatio(Color(0.3f, 0.5f, 0.2f, 1.f), Color(0.3f, 0.5f, 0.2f, 1.f)), 1.f, 1e-5f);
    // Green weighs most in luminance: pure green on black beats pure blue.
    EXPECT_GT(ContrastRatio(Color(0.f, 1.f, 0.f, 1.f), Color(0.f, 0.f, 0.f, 1.f)),
              ContrastRatio(Color(0.f, 0.f, 1.f, 1.f), Color(0.f, 0.f, 0.f, 1.f)));
}

TEST(ShadeSurface, LightsAFaceByAmbientAndSunThenFogsItByDistance) {
    Material red(ShaderKind::Lit, "Red");
    red.SetColor("_Color", Color(1.f, 0.f, 0.f, 1.f));
    FrameLighting l;
    l.toLight = Vec3(0.f, 0.f, -1.f);
    l.lightColor = Vec3(0.5f);
    l.ambient = {Color(0.2f), Color(0.2f), Color(0.2f)};
    l.fog.enabled = true;
    l.fog.mode = FogMode::Linear;
    l.fog.startDistance = 10.f;
    l.fog.endDistance = 20.f;
    l.fog.color = Color(0.f, 0.f, 1.f, 1.f);
    const Vec3 towardEye(0.f, 0.f, -1.f);
    // red * (0.2 + 0.5), unfogged at 5 m
    EXPECT_NEAR(ShadeSurface(red, Vec3(0.f, 0.f, 5.f), towardEye, l).x, 0.7f, 1e-5f);
    // half way through the fog: half the colour, half the fog
    Color half = ShadeSurface(red, Vec3(0.f, 0.f, 15.f), towardEye, l);
    EXPECT_NEAR(half.x, 0.35f, 1e-5f);
    EXPECT_NEAR(half.z, 0.5f, 1e-5f);
    // unlit: its own colour whatever the light
    Material flat(ShaderKind::Unlit, "Flat");
    flat.SetColor("_Color", Color(0.1f, 0.2f, 0.3f, 1.f));
    EXPECT_NEAR(ShadeSurface(flat, Vec3(0.f, 0.f, 1.f), towardEye, l).y, 0.2f, 1e-5f);
}

} // namespace
} // namespace kb
