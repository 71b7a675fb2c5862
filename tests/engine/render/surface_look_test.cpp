// The lit surface look drawn by the GL renderer: vertex colours, lighter
// tops, the gradient down a mesh, the rim light, the inked contour and the
// hazard's bands and pulse. Each is measured against the same surface without it.
#include "gl_fixture.h"

#include "engine/mesh/mesh_library.h"

namespace kb {
namespace {

using namespace ShaderProperty;

class SurfaceLookTest : public GlFixture {
protected:
    // Flat ambient light only: a surface draws as its colour times 0.5.
    RenderView AmbientView() {
        RenderView view = EmptyView();
        view.ambient.mode = AmbientMode::Flat;
        view.ambient.skyColor = Color(0.5f, 0.5f, 0.5f, 1.f);
        view.light.enabled = false;
        return view;
    }

    Material Grey() {
        Material m(ShaderKind::Lit, "Grey");
        m.SetColor(kColor, Color(0.8f, 0.8f, 0.8f, 1.f));
        m.SetFloat(kGlossiness, 0.f);
        return m;
    }
};

TEST_F(SurfaceLookTest, VertexColoursMultiplyTheMaterialColour) {
    Mesh quad;
    const Vec3 n(0.f, 0.f, -1.f);
    const Vec4 tint(1.f, 0.5f, 0.25f, 1.f);
    uint32_t a = quad.AddVertex(Vec3(-1, -1, 0), n, tint), b = quad.AddVertex(Vec3(1, -1, 0), n, tint);
    uint32_t c = quad.AddVertex(Vec3(1, 1, 0), n, tint), d = quad.AddVertex(Vec3(-1, 1, 0), n, tint);
    quad.AddTriangle(a, b, c);
    quad.AddTriangle(a, c, d);
    const MeshId id = renderer_->Meshes().Add("tinted", std::move(quad));
    RenderView view = EmptyView();
    Material unlit(ShaderKind::Unlit, "White");
    unlit.SetColor(kColor, Color(0.8f, 1.f, 1.f, 1.f));
    view.items.push_back({id, &unlit, TrsMatrix(Vec3(0, 0, 3))});
    renderer_->Render(view);
    EXPECT_COLOR_NEAR(Pixel(kWidth / 2, kHeight / 2), Bytes(Color(0.8f, 0.5f, 0.25f, 1.f)), 2);
}

TEST_F(SurfaceLookTest, TopLightBrightensOnlyTheFacesLookingUp) {
    for (float top : {0.f, 0.5f}) {
        RenderView view = AmbientView();
        // From above and in front: the box's top in the upper half of the screen, its front below.
        view.camera.position = Vec3(0, 3, -3);
        view.camera.rotation = Euler(Vec3(45, 0, 0));
        Material grey = Grey();
        grey.SetFloat(kTopLight, top);
        view.items.push_back({MeshLibrary::kBox, &grey, TrsMatrix(Vec3(0, 0, 0), Identity(), Vec3(2.f))});
        renderer_->Render(view);
        const auto image = renderer_->ReadPixels();
        SCOPED_TRACE(top);
        // The top faces straight up: 0.8 * 0.5 * (1 + top); the front does not change.
        EXPECT_COLOR_NEAR(Pixel(image, kWidth / 2, kHeight / 2 + 40), Bytes(Color(Vec3(0.4f * (1.f + top)), 1.f)), 3);
        EXPECT_COLOR_NEAR(Pixel(image, kWidth / 2, kHeight / 2 - 60), Bytes(Color(Vec3(0.4f), 1.f)), 3);
    }
}

TEST_F(SurfaceLookTest, GradientDarkensAWallTowardsItsFootAtAnyScale) {
    for (float height : {2.f, 6.f}) {
        RenderView view = AmbientView();
        Material grey = Grey();
        grey.SetFloat(kGradient, 0.5f);
        // A wall filling the screen, its foot at the bottom edge, its top at the top.
        const float distance = height / (2.f * std::tan(glm::radians(30.f)));
        view.items.push_back({MeshLibrary::kBox, &grey, TrsMatrix(Vec3(0, 0, distance + 0.5f), Identity(), Vec3(height * 2.f, height, 1.f))});
        renderer_->Render(view);
        const auto image = renderer_->ReadPixels();
        SCOPED_TRACE(height);
        // The top keeps its colour, the foot has half of it, the middle three quarters.
        EXPECT_COLOR_NEAR(Pixel(image, kWidth / 2, kHeight - 2), Bytes(Color(Vec3(0.4f), 1.f)), 4);
        EXPECT_COLOR_NEAR(Pixel(image, kWidth / 2, kHeight / 2), Bytes(Color(Vec3(0.3f), 1.f)), 4);
        EXPECT_COLOR_NEAR(Pixel(image, kWidth / 2, 1), Bytes(Color(Vec3(0.2f), 1.f)), 4);
    }
}

TEST_F(SurfaceLookTest, RimLightsTheOutlineAndLeavesTheMiddle) {
    std::vector<uint8_t> plain, rimmed;
    for (bool rim : {false, true}) {
        RenderView view = AmbientView();
        Material grey = Grey();
        if (rim) grey.SetColor(kRimColor, Color(1.f, 1.f, 1.f, 1.f));
        view.items.push_back({MeshLibrary::kSphere, &grey, TrsMatrix(Vec3(0, 0, 3))});
        renderer_->Render(view);
        (rim ? rimmed : plain) = renderer_->ReadPixels();
    }
    // The sphere's outline, seen at 3 m with a 60 degree view: a little inside its edge.
    const int edge = kWidth / 2 + static_cast<int>(0.46f / (3.f * std::tan(glm::radians(30.f))) * kHeight / 2.f);
    EXPECT_COLOR_NEAR(Pixel(rimmed, kWidth / 2, kHeight / 2), Pixel(plain, kWidth / 2, kHeight / 2), 2);
    EXPECT_GT(Pixel(rimmed, edge, kHeight / 2).x, Pixel(plain, edge, kHeight / 2).x + 40);
}

TEST_F(SurfaceLookTest, OutlineInksTheContourInTheFramesColourAtAnyDistance) {
    for (float distance : {3.f, 9.f}) {
        std::vector<uint8_t> plain, inked;
        for (bool outline : {false, true}) {
            RenderView view = AmbientView();
            view.outline = Color(1.f, 0.f, 0.f, 1.f);
            Material grey = Grey();
            if (outline) grey.SetFloat(kOutline, 1.f);
            view.items.push_back({MeshLibrary::kSphere, &grey, TrsMatrix(Vec3(0, 0, distance))});
            renderer_->Render(view);
            (outline ? inked : plain) = renderer_->ReadPixels();
        }
        SCOPED_TRACE(distance);
        // The sphere's right edge on the middle row: the last pixel that is not the background.
        const auto background = Pixel(plain, kWidth - 1, kHeight / 2);
        int edge = kWidth - 1;
        while (edge > kWidth / 2 && Pixel(plain, edge, kHeight / 2) == background) --edge;
        ASSERT_GT(edge, kWidth / 2 + 4);
        // The ink within two pixels of the edge; a few pixels further in and in the middle, the surface as it was.
        glm::ivec3 contour(0);
        for (int x = edge - 2; x <= edge; ++x) {
            const glm::ivec3 p = Pixel(inked, x, kHeight / 2);
            if (p.x - p.y > contour.x - contour.y) contour = p;
        }
        EXPECT_GT(contour.x, 240) << "red " << contour.x;
        EXPECT_LT(contour.y, 20) << "green " << contour.y;
        EXPECT_COLOR_NEAR(Pixel(inked, edge - 6, kHeight / 2), Pixel(plain, edge - 6, kHeight / 2), 6);
        EXPECT_COLOR_NEAR(Pixel(inked, kWidth / 2, kHeight / 2), Pixel(plain, kWidth / 2, kHeight / 2), 2);
    }
}

TEST_F(SurfaceLookTest, HazardDrawsBandsThatPulse) {
    auto frame = [&](double time) {
        RenderView view = AmbientView();
        view.time = time;
        Material hazard = Grey();
        hazard.SetColor(kColor, Color(0.9f, 0.1f, 0.1f, 1.f));
        hazard.SetColor(kStripeColor, Color(0.f, 0.f, 0.f, 1.f));
        hazard.SetFloat(kStripeWidth, 0.25f);
        hazard.SetFloat(kPulseSpeed, 1.f);
        hazard.EnableKeyword(kHazardKeyword);
        view.items.push_back({MeshLibrary::kBox, &hazard, TrsMatrix(Vec3(0, 0, 3.5f), Identity(), Vec3(6.f, 6.f, 1.f))});
        renderer_->Render(view);
        return renderer_->ReadPixels();
    };
    // At the pulse's low point (a quarter period before the peak), then at its peak.
    const auto low = frame(0.75), high = frame(0.25);
    int red = 0, black = 0;
    for (int x = 0; x < kWidth; ++x) {
        glm::ivec3 p = Pixel(low, x, kHeight / 2);
        if (p.x > 90 && p.y < 30) ++red;
        if (p.x < 10) ++black;
    }
    // Bands of both along a row, each a good part of it.
    EXPECT_GT(red, kWidth / 4);
    EXPECT_GT(black, kWidth / 4);
    for (int x = 0; x < kWidth; ++x) {
        if (Pixel(low, x, kHeight / 2).x > 90) {
            // The red at its peak glows brighter than at its low point.
            EXPECT_GT(Pixel(high, x, kHeight / 2).x, Pixel(low, x, kHeight / 2).x + 60);
            break;
        }
    }
}

// Copies of a box side by side cover what the box stretched would, in one
// instanced draw call, and the standing ones too.
TEST_F(SurfaceLookTest, RepeatedCopiesDrawLikeTheStretchedMeshInOneCall) {
    for (bool alongY : {false, true}) {
        std::vector<uint8_t> images[2];
        int calls[2] = {};
        for (int copies : {1, 7}) {
            RenderView view = EmptyView();
            Material red(ShaderKind::Unlit, "Red");
            red.SetColor(kColor, Color(1.f, 0.f, 0.f, 1.f));
            const Vec3 scale = alongY ? Vec3(0.4f, 2.f, 1.f) : Vec3(2.f, 0.4f, 1.f);
            DrawItem item{MeshLibrary::kBox, &red, TrsMatrix(Vec3(0, 0, 4), Identity(), scale)};
            item.copies = copies;
            item.copiesAlongY = alongY && copies > 1;
            view.items.push_back(item);
            renderer_->Render(view);
            images[copies > 1] = renderer_->ReadPixels();
            calls[copies > 1] = renderer_->Stats().drawCalls;
        }
        SCOPED_TRACE(alongY);
        int differing = 0, red = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                if (Pixel(images[0], x, y) != Pixel(images[1], x, y)) ++differing;
                if (Pixel(images[0], x, y).x == 255) ++red;
            }
        EXPECT_GT(red, 1000);
        EXPECT_LT(differing, red / 50);   // seams between copies may differ by an edge pixel
        EXPECT_EQ(calls[1], calls[0]);
    }
}

} // namespace
} // namespace kb
