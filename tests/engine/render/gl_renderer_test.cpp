/*
 * Draws small scenes with the GL renderer, reads the image back and compares chosen pixels with
 * colours worked out by hand. Each test fills a view from EmptyView, adds items or particles,
 * calls Render, and only then reads pixels or statistics, which describe the last frame. Positions
 * come from WorldToScreen, which one test first ties to where a point is really drawn. The view
 * holds plain pointers to materials and emitters, so these must outlive the Render call.
 */
#include "gl_fixture.h"

#include "engine/renderer/null_renderer.h"
#include "engine/renderer/particle_emitter.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace kb {
namespace {

using GlRendererTest = GlFixture;

// The sky's 0.5 grey is 127.5 of 255, hence 128 with a tolerance of 1. Two opposite corners are
// sampled to show that the box covers the middle without filling the screen.
TEST_F(GlRendererTest, RedBoxInFrontOfAGreySky) {
    RenderView view = EmptyView();
    Material red(ShaderKind::Unlit, "Red");
    red.SetColor("_Color", Color(1.f, 0.f, 0.f, 1.f));
    view.items.push_back({MeshLibrary::kBox, &red, TrsMatrix(Vec3(0, 0, 5), Euler(0, 30, 0))});
    renderer_->Render(view);
    std::vector<uint8_t> image = renderer_->ReadPixels();
    EXPECT_COLOR_NEAR(Pixel(image, kWidth / 2, kHeight / 2), glm::ivec3(255, 0, 0), 1);
    EXPECT_COLOR_NEAR(Pixel(image, 0, 0), glm::ivec3(128, 128, 128), 1);
    EXPECT_COLOR_NEAR(Pixel(image, kWidth - 1, kHeight - 1), glm::ivec3(128, 128, 128), 1);
    EXPECT_EQ(renderer_->Stats().itemsDrawn, 1);
}

TEST_F(GlRendererTest, LitBoxIsShadedByTheSunAndAmbient) {
    RenderView view = EmptyView();
    view.ambient.mode = AmbientMode::Flat;
    view.ambient.skyColor = Color(0.2f, 0.2f, 0.2f, 1.f);
    view.light.rotation = Identity();   // shines along +z, onto the face the camera sees
    view.light.color = Color(1.f);
    view.light.intensity = 0.5f;
    Material red(ShaderKind::Lit, "Red");
    red.SetColor("_Color", Color(1.f, 0.f, 0.f, 1.f));
    // The expected colour has no highlight term, so gloss is set to zero. Red then comes to 0.2 +
    // 0.5 = 0.7, about 178.5 of 255.
    red.SetFloat("_Glossiness", 0.f);
    view.items.push_back({MeshLibrary::kBox, &red, TrsMatrix(Vec3(0, 0, 5))});
    renderer_->Render(view);
    // red * (ambient 0.2 + sun 0.5 * cos 0)
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), Bytes(Color(0.7f, 0.f, 0.f, 1.f)), 2);
}

// The factor f is the share of the box's own colour that survives. White times f plus blue times 1
// - f gives (f, f, 1), so f = 0.25 reads as about (64, 64, 255). By the usual formulas the four
// cases give about 0.53, 0.25, 0.45 and 0.57.
TEST_F(GlRendererTest, FogBlendsAFarBoxTowardsTheFogColour) {
    struct Case {
        FogMode mode;
        float density, start, end, distance;
    };
    for (const Case& c : {Case{FogMode::Linear, 0.f, 10.f, 30.f, 19.5f}, Case{FogMode::Linear, 0.f, 0.f, 40.f, 30.f},
                          Case{FogMode::Exponential, 0.04f, 0.f, 0.f, 20.f},
                          Case{FogMode::ExponentialSquared, 0.05f, 0.f, 0.f, 15.f}}) {
        RenderView view = EmptyView();
        view.fog = {true, c.mode, c.density, c.start, c.end, Color(0.f, 0.f, 1.f, 1.f)};
        Material white(ShaderKind::Unlit, "White");
        // A wide box whose near face is `distance` away along the view axis.
        view.items.push_back({MeshLibrary::kBox, &white, TrsMatrix(Vec3(0, 0, c.distance + 0.5f), Identity(), Vec3(30.f, 30.f, 1.f))});
        renderer_->Render(view);
        float f = FogFactor(view.fog, c.distance);
        // These bounds keep each case a real mix. Near 0 or 1 the pixel would be almost pure fog
        // or pure box, and a wrong curve could still match.
        EXPECT_GT(f, 0.05f);
        EXPECT_LT(f, 0.95f);
        EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), Bytes(Color(f, f, 1.f, 1.f)), 2);
    }
}

// Compares the computed screen position with the picture itself: a tiny red ball is drawn at the
// point and the centre of its red pixels is measured.
TEST_F(GlRendererTest, WorldToScreenLandsWhereThePointIsDrawn) {
    struct Case {
        Vec3 cameraPosition;
        Vec3 cameraEuler;
        Vec3 point;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, {1.2f, -0.8f, 6.f}},
        {{0, 5, -10}, {25, 0, 0}, {-2.f, 0.5f, 0.f}},
        {{3, 2, -4}, {10, -30, 0}, {0.f, 1.f, 3.f}},
        {{0, 0, 0}, {0, 0, 20}, {-0.5f, 2.5f, 8.f}},   // a rolled camera
    };
    NullRenderer headless(kWidth, kHeight);
    Material red(ShaderKind::Unlit, "Red");
    red.SetColor("_Color", Color(1.f, 0.f, 0.f, 1.f));
    for (const Case& c : cases) {
        // The sky must be black here because RedCentroid weighs every pixel by its red channel. A
        // grey sky would pull the centre towards the middle of the screen.
        RenderView view = EmptyView(Color(0.f, 0.f, 0.f, 1.f));
        view.camera.position = c.cameraPosition;
        view.camera.rotation = Euler(c.cameraEuler);
        view.items.push_back({MeshLibrary::kSphere, &red, TrsMatrix(c.point, Identity(), Vec3(0.12f))});
        renderer_->Render(view);
        std::vector<uint8_t> image = renderer_->ReadPixels();
        std::optional<Vec2> drawn = RedCentroid(image);
        // Stops the test when nothing red was found, since `drawn` is dereferenced below.
        ASSERT_TRUE(drawn) << "the point is not on the screen";
        Vec3 expected = headless.WorldToScreen(view.camera, c.point);
        // The two renderers must agree exactly, while the measured centre gets two pixels of slack
        // because a small ball covers whole pixels and perspective shifts its outline a little.
        EXPECT_EQ(expected, renderer_->WorldToScreen(view.camera, c.point));
        EXPECT_NEAR(drawn->x, expected.x, 2.0) << c.point.x << "," << c.point.y << "," << c.point.z;
        EXPECT_NEAR(drawn->y, expected.y, 2.0) << c.point.x << "," << c.point.y << "," << c.point.z;
    }
}

TEST_F(GlRendererTest, ScreenshotIsAPngOfTheScreenSize) {
    RenderView view = EmptyView();
    renderer_->Render(view);
    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "kickback-screenshot-test.png";
    ASSERT_TRUE(renderer_->SaveScreenshot(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The header fields read below end at byte 24: 8 bytes of signature, 4 of chunk length, 4 of
    // chunk type, then 4 each for width and height. A shorter file would be read past its end.
    ASSERT_GE(bytes.size(), 24u);
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    EXPECT_TRUE(std::equal(signature, signature + 8, bytes.begin()));
    // PNG stores numbers with the high byte first. A width of 270 is the bytes 0, 0, 1, 14, which
    // give 256 + 14.
    auto be32 = [&](std::size_t at) { return bytes[at] << 24 | bytes[at + 1] << 16 | bytes[at + 2] << 8 | bytes[at + 3]; };
    EXPECT_EQ(be32(16), kWidth);
    EXPECT_EQ(be32(20), kHeight);
    std::filesystem::remove(path);

    std::string errors;
    // Installed only after the good save, so `errors` holds just what the failing one reports. The
    // message must name the path as well as the cause.
    ScopedLogSink sink([&](LogLevel level, std::string_view text) {
        if (level == LogLevel::Error) errors += std::string(text);
    });
    EXPECT_FALSE(renderer_->SaveScreenshot("/nonexistent-dir/shot.png"));
    EXPECT_NE(errors.find("/nonexistent-dir/shot.png"), std::string::npos) << errors;
    EXPECT_NE(errors.find("cannot write"), std::string::npos) << errors;
}

TEST_F(GlRendererTest, InstancingDrawsTheSameImageWithFewerDrawCalls) {
    RenderView view = EmptyView();
    view.light.shadows = true;
    view.camera.position = Vec3(0, 6, -12);
    view.camera.rotation = Euler(25, 0, 0);
    Material a(ShaderKind::Lit, "A"), b(ShaderKind::Lit, "B");
    a.SetColor("_Color", Color(0.9f, 0.3f, 0.2f, 1.f));
    b.SetColor("_Color", Color(0.2f, 0.4f, 0.9f, 1.f));
    view.items.push_back({MeshLibrary::kPlane, &b, TrsMatrix(Vec3(0, -0.5f, 0), Identity(), Vec3(2.f))});
    for (int i = 0; i < 40; ++i) {
        const Material* m = i % 2 ? &a : &b;
        // The steps of 2 and 3 are out of phase, so both meshes occur with both materials. The
        // first four items already give blue sphere, red box, blue box and red sphere.
        MeshId mesh = i % 3 ? MeshLibrary::kBox : MeshLibrary::kSphere;
        // Eight columns by five rows. Item 13 is column 5 of row 1: x = 5 - 3.5 = 1.5, y = 0.3, z
        // = 1.5, turned 130 degrees.
        view.items.push_back({mesh, m, TrsMatrix(Vec3(float(i % 8) - 3.5f, float(i / 8) * 0.3f, float(i / 8) * 1.5f), Euler(0, 10.f * i, 0))});
    }
    renderer_->SetInstancing(false);
    renderer_->Render(view);
    std::vector<uint8_t> single = renderer_->ReadPixels();
    int singleCalls = renderer_->Stats().drawCalls;
    renderer_->SetInstancing(true);
    renderer_->Render(view);
    std::vector<uint8_t> batched = renderer_->ReadPixels();
    int batchedCalls = renderer_->Stats().drawCalls;

    // 41 items twice (shadow and main pass) plus the sky, against 5 batches twice plus the sky.
    EXPECT_EQ(singleCalls, 41 * 2 + 1);
    // There are five pairs of mesh and material: the plane in B, and box and sphere in A and B.
    // There are three distinct meshes, which is enough for a pass that needs no material, such as
    // the shadow pass. With the sky that makes 9 calls against 83.
    EXPECT_EQ(batchedCalls, 5 + 3 + 1);
    ASSERT_EQ(single.size(), batched.size());
    int worst = 0;
    // The bytes are promoted to int before the subtraction, so a negative difference is kept for
    // abs. The size check above must come first because one index walks both images.
    for (std::size_t i = 0; i < single.size(); ++i) worst = std::max(worst, std::abs(single[i] - batched[i]));
    EXPECT_LE(worst, 1);
}

// The light falls along (0, -0.87, 0.5), so a point at height y casts its shadow y * 0.577 further
// along z. The box's edges give -0.5 + 1.5 * 0.577 = 0.37 and 0.5 + 2.5 * 0.577 = 1.94. The sample
// at z 1.5 lies between them, and the one at x 2.5 lies well to the side.
TEST_F(GlRendererTest, ABoxShadowsTheGroundBesideIt) {
    RenderView view = EmptyView();
    view.light.shadows = true;
    view.light.shadowStrength = 1.f;
    view.light.color = Color(1.f);
    view.light.rotation = Euler(60, 0, 0);   // down and towards +z
    view.ambient.mode = AmbientMode::Flat;
    view.ambient.skyColor = Color(0.2f, 0.2f, 0.2f, 1.f);
    view.camera.position = Vec3(0, 10, 0);
    view.camera.rotation = Euler(90, 0, 0);   // looking down, +x right, +z up the screen
    Material ground(ShaderKind::Lit, "Ground");
    ground.SetFloat("_Glossiness", 0.f);
    view.items.push_back({MeshLibrary::kPlane, &ground, TrsMatrix(Vec3(0, 0, 0))});
    view.items.push_back({MeshLibrary::kBox, &ground, TrsMatrix(Vec3(0, 2, 0))});
    renderer_->Render(view);
    // The box spans y 1.5..2.5, so its shadow falls on z 0.37..1.94, beyond its own image.
    Vec3 shadowed = renderer_->WorldToScreen(view.camera, Vec3(0.f, 0.f, 1.5f));
    Vec3 open = renderer_->WorldToScreen(view.camera, Vec3(2.5f, 0.f, 1.5f));
    float sun = std::sin(60.f * kDegToRad);   // cosine between the ground's normal and the light
    // 0.2 + 0.87 is above 1 and Bytes clamps it to 255, while the shadowed point keeps only the
    // ambient 0.2, or 51.
    EXPECT_COLOR_NEAR(Pixel(int(open.x), int(open.y)), Bytes(Color(0.2f + sun)), 3);
    EXPECT_COLOR_NEAR(Pixel(int(shadowed.x), int(shadowed.y)), Bytes(Color(0.2f)), 3);

    // Item 1 is the box. With only its shadow turned off the same pixel must become bright, which
    // shows that the dark value came from the shadow and not from the shading of the ground.
    view.items[1].castShadows = false;
    renderer_->Render(view);
    EXPECT_COLOR_NEAR(Pixel(int(shadowed.x), int(shadowed.y)), Bytes(Color(0.2f + sun)), 3);
}

TEST_F(GlRendererTest, EmissionKeywordAddsTheEmissionColour) {
    RenderView view = EmptyView();
    // With the light off and the ambient black, emission is the only thing left that can colour a
    // Lit box.
    view.light.enabled = false;
    view.ambient.mode = AmbientMode::Flat;
    view.ambient.skyColor = Color(0.f);
    auto shared = std::make_shared<Material>(ShaderKind::Lit, "Enemy");
    shared->SetColor("_Color", Color(0.5f, 0.5f, 0.5f, 1.f));
    shared->SetColor("_EmissionColor", Color(0.2f, 0.6f, 0.f, 1.f));
    // Instanced after the colours are set, so both materials carry the same emission colour and
    // differ only in the keyword. The left box therefore shows that the colour alone adds nothing.
    auto flashing = shared->Instance();
    flashing->EnableKeyword("_EMISSION");
    view.items.push_back({MeshLibrary::kBox, shared.get(), TrsMatrix(Vec3(-1, 0, 5))});
    view.items.push_back({MeshLibrary::kBox, flashing.get(), TrsMatrix(Vec3(1, 0, 5))});
    renderer_->Render(view);
    Vec3 left = renderer_->WorldToScreen(view.camera, Vec3(-1, 0, 4.5f));
    Vec3 right = renderer_->WorldToScreen(view.camera, Vec3(1, 0, 4.5f));
    EXPECT_COLOR_NEAR(Pixel(int(left.x), int(left.y)), glm::ivec3(0, 0, 0), 1);
    EXPECT_COLOR_NEAR(Pixel(int(right.x), int(right.y)), Bytes(Color(0.2f, 0.6f, 0.f, 1.f)), 2);
}

TEST_F(GlRendererTest, TransparentItemsBlendOverWhatIsBehind) {
    RenderView view = EmptyView(Color(0.f, 0.f, 1.f, 1.f));
    Material glass(ShaderKind::Unlit, "Glass");
    glass.SetColor("_Color", Color(1.f, 0.f, 0.f, 0.25f));
    // The queue is what makes an Unlit material blend. The additive particle material below is
    // transparent by its shader kind and needs no such call.
    glass.SetRenderQueue(kTransparentQueue);
    Material glow(ShaderKind::ParticleAdditive, "Glow");
    glow.SetColor("_TintColor", Color(0.f, 1.f, 0.f, 0.5f));
    view.items.push_back({MeshLibrary::kQuad, &glass, TrsMatrix(Vec3(-0.6f, 0, 4), Identity(), Vec3(1.f))});
    view.items.push_back({MeshLibrary::kQuad, &glow, TrsMatrix(Vec3(0.6f, 0, 4), Identity(), Vec3(1.f))});
    renderer_->Render(view);
    Vec3 left = renderer_->WorldToScreen(view.camera, Vec3(-0.6f, 0, 4));
    Vec3 right = renderer_->WorldToScreen(view.camera, Vec3(0.6f, 0, 4));
    // Alpha blending gives 0.25 of red plus 0.75 of the blue behind. The additive quad leaves the
    // blue whole and adds its green scaled by alpha, 1 * 0.5.
    EXPECT_COLOR_NEAR(Pixel(int(left.x), int(left.y)), Bytes(Color(0.25f, 0.f, 0.75f, 1.f)), 2);
    EXPECT_COLOR_NEAR(Pixel(int(right.x), int(right.y)), Bytes(Color(0.f, 0.5f, 1.f, 1.f)), 2);
}

TEST_F(GlRendererTest, TransparentItemsAtOneDepthDrawInTheViewsOrder) {
    // Two half-clear quads on the same spot: the one listed later is drawn
    // over the earlier, whichever comes first.
    for (bool redFirst : {true, false}) {
        RenderView view = EmptyView(Color(0.f, 0.f, 0.f, 1.f));
        Material red(ShaderKind::Unlit, "Red"), green(ShaderKind::Unlit, "Green");
        red.SetColor("_Color", Color(1.f, 0.f, 0.f, 0.5f));
        green.SetColor("_Color", Color(0.f, 1.f, 0.f, 0.5f));
        for (Material* m : {&red, &green}) m->SetRenderQueue(kTransparentQueue);
        // Both quads get the same matrix, so sorting by distance cannot part them and only their
        // place in the list decides.
        for (Material* m : redFirst ? std::array{&red, &green} : std::array{&green, &red})
            view.items.push_back({MeshLibrary::kQuad, m, TrsMatrix(Vec3(0, 0, 4), Identity(), Vec3(1.f))});
        renderer_->Render(view);
        const Vec3 at = renderer_->WorldToScreen(view.camera, Vec3(0, 0, 4));
        // Over black: the first gives half its colour, the second half of that and half its own.
        const Color expected = redFirst ? Color(0.25f, 0.5f, 0.f, 1.f) : Color(0.5f, 0.25f, 0.f, 1.f);
        SCOPED_TRACE(redFirst ? "red listed first" : "green listed first");
        EXPECT_COLOR_NEAR(Pixel(int(at.x), int(at.y)), Bytes(expected), 2);
    }
}

TEST_F(GlRendererTest, ParticlesDrawAsQuadsFacingTheCamera) {
    RenderView view = EmptyView(Color(0.f, 0.f, 0.f, 1.f));
    ParticleEmitterSettings settings;
    // With no rate and no speed, the single particle from Emit stays exactly at the emitter, so
    // its centre and edges are known.
    settings.rateOverTime = 0.f;
    settings.startSpeed = 0.f;
    settings.startSize = 1.f;
    settings.startColor = Color(1.f, 0.5f, 0.f, 1.f);
    settings.shape.kind = ParticleShapeKind::Point;
    settings.sprite = ParticleSprite::Square;
    settings.blend = ParticleBlend::Additive;
    ParticleEmitter emitter(settings, 1);
    emitter.SetTransform(Vec3(0, 0, 5), Identity());
    emitter.Emit(1);
    view.particles.push_back(&emitter);
    view.camera.rotation = Euler(0, 0, 45);   // rolled: the quad turns with the camera
    renderer_->Render(view);
    EXPECT_EQ(renderer_->Stats().particles, 1);
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), glm::ivec3(255, 128, 0), 2);
    // A unit quad 5 m away: half its edge, minus a margin, from the centre along the screen's x stays inside.
    float halfEdge = std::abs(renderer_->WorldToScreen(view.camera, view.camera.rotation * Vec3(0.5f, 0, 0) + Vec3(0, 0, 5)).x - kWidth / 2.f);
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2 + int(halfEdge) - 2, kHeight / 2), glm::ivec3(255, 128, 0), 2);
    // A quad that ignored the camera's roll would appear as a diamond, reaching about 1.41 times
    // as far along this row, and would colour this pixel.
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2 + int(halfEdge) + 3, kHeight / 2), glm::ivec3(0, 0, 0), 2);
}

// The five items are an empty mesh id, the id 500, a null material, a sky material on a box, and a
// box scaled to nothing.
TEST_F(GlRendererTest, BadItemsAreSkippedWithOneErrorLine) {
    RenderView view = EmptyView();
    Material red(ShaderKind::Unlit);
    red.SetColor("_Color", Color(1.f, 0.f, 0.f, 1.f));
    Material sky(ShaderKind::SkyGradient);
    view.items.push_back({MeshId{}, &red, TrsMatrix(Vec3(0, 0, 5))});
    view.items.push_back({MeshId{500}, &red, TrsMatrix(Vec3(0, 0, 5))});
    view.items.push_back({MeshLibrary::kBox, nullptr, TrsMatrix(Vec3(0, 0, 5))});
    view.items.push_back({MeshLibrary::kBox, &sky, TrsMatrix(Vec3(0, 0, 5))});
    view.items.push_back({MeshLibrary::kBox, &red, TrsMatrix(Vec3(0, 0, 5), Identity(), Vec3(0.f))});
    int errors = 0;
    ScopedLogSink sink([&](LogLevel level, std::string_view) { errors += level == LogLevel::Error; });
    renderer_->Render(view);
    // The second frame has the same bad items, so a total of one shows that the error is not
    // repeated every frame.
    renderer_->Render(view);
    EXPECT_EQ(errors, 1);
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), glm::ivec3(128, 128, 128), 1);
}

// Beside the visible box, one is behind the camera, one is 40 to the side at a depth of only 5,
// and one is 2000 away. Drawn and culled must add up to the four items.
TEST_F(GlRendererTest, ItemsOutsideTheViewAreCulled) {
    RenderView view = EmptyView();
    Material red(ShaderKind::Unlit);
    view.items.push_back({MeshLibrary::kBox, &red, TrsMatrix(Vec3(0, 0, 5))});
    view.items.push_back({MeshLibrary::kBox, &red, TrsMatrix(Vec3(0, 0, -5))});
    view.items.push_back({MeshLibrary::kBox, &red, TrsMatrix(Vec3(40, 0, 5))});
    view.items.push_back({MeshLibrary::kBox, &red, TrsMatrix(Vec3(0, 0, 2000))});
    renderer_->Render(view);
    EXPECT_EQ(renderer_->Stats().itemsDrawn, 1);
    EXPECT_EQ(renderer_->Stats().itemsCulled, 3);
}

TEST_F(GlRendererTest, ScreenSizeChangesTheImage) {
    ASSERT_TRUE(renderer_->SetScreenSize(100, 200));
    // The temporary view lasts until Render returns, and its sky material is kept alive by the
    // fixture.
    renderer_->Render(EmptyView());
    EXPECT_EQ(renderer_->ReadPixels().size(), 100u * 200u * 4u);
    // A refused size must leave the earlier one in force, so the width is still 100.
    EXPECT_FALSE(renderer_->SetScreenSize(-1, 5));
    EXPECT_EQ(renderer_->Width(), 100);
}

} // namespace
} // namespace kb
