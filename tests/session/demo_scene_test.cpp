/*
 * Builds the demo level, runs it for a few frames and renders it offscreen, then judges the
 * picture by draw counts and pixel colours and saves it as a PNG. Scene, render system and
 * renderer work in that order: the frames advance the effects, the view is built from the scene,
 * and the renderer draws the view and fills its stats. A second test needs no GL and checks that a
 * figure built as draw items and one built as scene objects agree part by part.
 */
#include "session/demo_scene.h"

#include "engine/core/scene.h"
#include "engine/render/gl_fixture.h"
#include "engine/render/material_library.h"
#include "engine/render/render_system.h"

#include <filesystem>

namespace kb {
namespace {

// The tests that draw have a suite of their own, as gtest does not let TEST and TEST_F share one
// suite name.
class DemoSceneTest : public GlFixture {};

TEST_F(DemoSceneTest, RendersTheDemoLevelToAScreenshot) {
    ASSERT_TRUE(renderer_->SetScreenSize(540, 960));
    MaterialLibrary materials;
    Scene scene;
    materials.Serve(scene);
    DemoScene::Build(scene, materials);
    RenderSystem rendering;   // steps the effects without drawing
    scene.AddSystem(&rendering);
    // A third of a second of play, so that the effects have particles out by the time the view is
    // built.
    for (int i = 0; i < 20; ++i) scene.RunFrame(1.f / 60.f);
    ASSERT_TRUE(rendering.BuildView(scene, renderer_->Meshes()));
    renderer_->Render(rendering.View());
    const RenderStats& stats = renderer_->Stats();
    // An item is either drawn or culled, so the two counts must add up to the whole view.
    EXPECT_EQ(stats.itemsDrawn + stats.itemsCulled, static_cast<int>(rendering.View().items.size()));
    EXPECT_GT(stats.itemsDrawn, 40);
    EXPECT_GT(stats.particles, 100);
    EXPECT_GT(stats.shadowDrawCalls, 0);

    std::vector<uint8_t> image = renderer_->ReadPixels();
    // The top of the screen is sky, bluer than the fogged horizon.
    glm::ivec3 top = Pixel(image, 270, 955);
    // Row 955 of 960 is near the top because rows count from the bottom, as GL reads them.
    EXPECT_GT(top.z, top.x);
    // Lit shapes give the image some range of colour.
    int darkest = 255 * 3, brightest = 0;
    // Four bytes a pixel; the alpha byte is left out of the sum, which runs from 0 to 765.
    for (std::size_t i = 0; i < image.size(); i += 4) {
        int sum = image[i] + image[i + 1] + image[i + 2];
        darkest = std::min(darkest, sum);
        brightest = std::max(brightest, sum);
    }
    EXPECT_GT(brightest - darkest, 300);

    std::filesystem::path path = std::filesystem::path(::testing::TempDir()) / "kickback-render-demo.png";
    EXPECT_TRUE(renderer_->SaveScreenshot(path.string()));
    EXPECT_GT(std::filesystem::file_size(path), 1000u);
    std::cout << "demo screenshot: " << path.string() << "\n";
}

TEST(DemoScene, FiguresHaveElevenPartsAsItemsAndAsObjects) {
    std::vector<DrawItem> items;
    Material body(ShaderKind::Lit);
    DemoScene::AddFigure(items, Vec3(0.f), Identity(), 30.f, &body, &body);
    EXPECT_EQ(items.size(), static_cast<std::size_t>(DemoScene::kFigureParts));

    Scene scene;
    SceneObject& figure = DemoScene::AddFigure(scene, Vec3(1.f, 2.f, 3.f), Euler(0, 90, 0), 30.f, "body", "head");
    EXPECT_EQ(figure.GetTransform().ChildCount(), static_cast<std::size_t>(DemoScene::kFigureParts));
    std::vector<DrawItem> placed;
    DemoScene::AddFigure(placed, Vec3(1.f, 2.f, 3.f), Euler(0, 90, 0), 30.f, &body, &body);
    // Each part object sits where the matching draw item does.
    for (std::size_t i = 0; i < placed.size(); ++i) {
        // Children and draw items are paired by index, so both overloads must add the parts in the
        // same order. Comparing all four columns covers rotation, scale and position.
        glm::mat4 m = figure.GetTransform().Child(i).LocalToWorld();
        for (int c = 0; c < 4; ++c) EXPECT_LT(glm::length(m[c] - placed[i].model[c]), 1e-4f) << "part " << i;
    }
}

} // namespace
} // namespace kb
