// The sky's backdrop: layered silhouettes that slide by their distance, drawn
// by the GL sky shader as SkyColor works them out on the CPU.
#include "gl_fixture.h"

#include "engine/renderer/projection.h"
#include "engine/renderer/sky_backdrop.h"

#include <algorithm>

namespace kb {
namespace {

std::shared_ptr<Material> LayeredSky() {
    auto sky = std::make_shared<Material>(ShaderKind::SkyGradient, "Layered");
    sky->SetColor("_TopColor", Color(0.2f, 0.4f, 0.9f, 1.f));
    sky->SetColor("_HorizonColor", Color(0.9f, 0.9f, 1.f, 1.f));
    sky->SetColor("_BottomColor", Color(0.9f, 0.9f, 1.f, 1.f));
    sky->SetColor("_CloudColor", Color(1.f, 1.f, 1.f, 0.9f));
    sky->SetColor("_FarColor", Color(0.7f, 0.75f, 0.9f, 1.f));
    sky->SetColor("_MidColor", Color(0.4f, 0.6f, 0.5f, 1.f));
    sky->SetColor("_NearColor", Color(0.1f, 0.3f, 0.2f, 1.f));
    sky->SetFloat("_FarShape", 2.f);
    sky->SetFloat("_MidShape", 0.f);
    sky->SetFloat("_NearShape", 1.f);
    return sky;
}

TEST(SkyBackdrop, ANearLayerSlidesFurtherThanAFarOneAsTheEyeMoves) {
    SkyLook sky = SkyLook::Of(*LayeredSky());
    // A direction through each layer's silhouette edge region: count how many
    // of a row of directions change colour when the eye moves 20 m along x.
    auto changed = [&](int layer) {
        SkyLook only = sky;
        for (int i = 0; i < 4; ++i)
            if (i != layer) only.layers[std::size_t(i)].w = 0.f;
        int n = 0;
        for (int k = 0; k < 200; ++k) {
            Vec3 dir(-0.3f + 0.003f * float(k), 0.02f, 1.f);
            n += glm::distance(Vec3(SkyColor(only, dir, Vec3(0.f))), Vec3(SkyColor(only, dir, Vec3(3.f, 0.f, 0.f)))) > 0.1f;
        }
        return n;
    };
    EXPECT_GT(changed(3), changed(1));
}

TEST(SkyBackdrop, LayersWithoutAlphaLeaveTheGradient) {
    auto plain = std::make_shared<Material>(ShaderKind::SkyGradient, "Plain");
    plain->SetColor("_HorizonColor", Color(0.5f, 0.6f, 0.7f, 1.f));
    SkyLook sky = SkyLook::Of(*plain);
    Color c = SkyColor(sky, Vec3(0.f, 0.f, 1.f), Vec3(0.f));
    EXPECT_NEAR(c.x, 0.5f, 1e-5f);
    EXPECT_NEAR(c.z, 0.7f, 1e-5f);
}

using SkyBackdropGl = GlFixture;

TEST_F(SkyBackdropGl, TheShaderDrawsTheSkyThatSkyColorWorksOut) {
    std::shared_ptr<Material> sky = LayeredSky();
    RenderView view = EmptyView();
    view.sky = sky.get();
    view.camera.position = Vec3(13.f, 6.f, -20.f);
    renderer_->Render(view);
    const std::vector<uint8_t> image = renderer_->ReadPixels();
    const SkyLook look = SkyLook::Of(*sky);
    const Vec2 screen{float(kWidth), float(kHeight)};
    int far = 0, checked = 0;
    for (int y = 5; y < kHeight; y += 17)
        for (int x = 5; x < kWidth; x += 13) {
            Ray ray = ScreenToWorldRay(view.camera, Vec2(float(x) + 0.5f, float(y) + 0.5f), screen);
            glm::ivec3 want = Bytes(SkyColor(look, ray.direction, view.camera.position));
            glm::ivec3 got = Pixel(image, x, y);
            ++checked;
            // Edges of a silhouette may fall a pixel either way.
            const glm::ivec3 d = glm::abs(want - got);
            if (std::max({d.x, d.y, d.z}) > 6) ++far;
        }
    EXPECT_LT(far, checked / 25) << far << " of " << checked << " pixels differ";
}

} // namespace
} // namespace kb
