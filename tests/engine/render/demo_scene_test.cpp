/*
 * Runs the demo level through the real renderer and checks the picture by broad properties, not
 * against a stored image. The scene is advanced first, then drawn, and the statistics, pixels and
 * saved file are all taken from that one frame.
 */
#include "gl_fixture.h"

#include "engine/render/demo_scene.h"

#include <filesystem>

namespace kb {
namespace {

class DemoSceneTest : public GlFixture {};

TEST_F(DemoSceneTest, RendersTheDemoLevelToAScreenshot) {
    ASSERT_TRUE(renderer_->SetScreenSize(540, 960));
    DemoScene scene;
    // Twenty steps make a third of a second, giving the particles checked below time to appear.
    for (int i = 0; i < 20; ++i) scene.Advance(1.f / 60.f);
    renderer_->Render(scene.View());
    const RenderStats& stats = renderer_->Stats();
    EXPECT_EQ(stats.itemsDrawn + stats.itemsCulled, static_cast<int>(scene.View().items.size()));
    EXPECT_GT(stats.particles, 100);
    EXPECT_GT(stats.shadowDrawCalls, 0);

    std::vector<uint8_t> image = renderer_->ReadPixels();
    // The top of the screen is sky, bluer than the fogged horizon.
    glm::ivec3 top = Pixel(image, 270, 955);
    // Rows count from the bottom, so row 955 of 960 is near the top. Here z is blue and x is red.
    EXPECT_GT(top.z, top.x);
    // Lit shapes give the image some range of colour.
    int darkest = 255 * 3, brightest = 0;
    // Pixels are four bytes wide and the fourth is left out of the sum, which therefore runs from
    // 0 to 765.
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

TEST(DemoScene, FiguresHaveElevenParts) {
    std::vector<DrawItem> items;
    Material body(ShaderKind::Lit);
    // One material fills both roles, as only the number of parts is checked.
    DemoScene::AddFigure(items, Vec3(0.f), Identity(), 30.f, &body, &body);
    EXPECT_EQ(items.size(), static_cast<std::size_t>(DemoScene::kFigureParts));
}

} // namespace
} // namespace kb
