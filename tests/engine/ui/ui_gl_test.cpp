// The interface drawn by the GL renderer over a 270x480 screen, read back
// pixel by pixel. The canvas has the default 1080x1920 reference, so one
// canvas unit is a quarter pixel. Without a display or GL context these
// tests are skipped, never passed.
#include "engine/core/scene.h"
#include "engine/input/pointer.h"
#include "engine/renderer/png_file.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "engine/platform/temp_dir.h"
#include "engine/render/gl_fixture.h"

#include <functional>

namespace kb {
namespace {

// The box starts inside out, so the first matching pixel sets all four edges through min and max.
// When nothing matches, count stays 0 and the edges mean nothing.
struct InkBox {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;   // x1, y1 one past the last pixel
    int count = 0;
    // Since x1 and y1 are one past the last pixel, the plain average is the true middle: columns
    // 60 to 159 give (60 + 160) / 2 = 110.
    Vec2 Centre() const { return Vec2(x0 + x1, y0 + y1) * 0.5f; }
};

class UiGlTest : public GlFixture {
protected:
    void SetUp() override {
        GlFixture::SetUp();
        // GlFixture::SetUp can skip or fail and still return here, so its outcome is checked
        // before anything else is built.
        if (IsSkipped() || HasFatalFailure()) return;
        ui_ = std::make_unique<UiSystem>(scene_, pointer_, Vec2(kWidth, kHeight));
        canvas_ = &scene_.CreateObject("Canvas");
        canvas_->AddBehaviour<Canvas>();
    }
    // Runs even when SetUp returned early; resetting a null pointer does nothing. The system was
    // built on scene_ and pointer_, so it goes before them.
    void TearDown() override { ui_.reset(); }

    SceneObject& Element(const char* name, Vec2 anchor, Vec2 pivot, Vec2 position, Vec2 size) {
        SceneObject& o = scene_.CreateObject(name, canvas_);
        RectTransform& r = RectTransform::Of(o);
        r.SetAnchors(anchor, anchor);
        r.SetPivot(pivot);
        r.SetSizeDelta(size);
        r.SetAnchoredPosition(position);
        return o;
    }
    // With the default centre anchor and pivot the middle lands at pixel (135 + x / 4, 240 + y /
    // 4), y counting up: (-300, -560) gives (60, 100).
    Image& ImageAt(Vec2 position, Vec2 size, Color color, Vec2 anchor = Vec2(0.5f), Vec2 pivot = Vec2(0.5f)) {
        auto* image = Element("Image", anchor, pivot, position, size).AddBehaviour<Image>();
        image->color = color;
        return *image;
    }

    /// Draws a frame (grey background and the interface) and returns its pixels.
    std::vector<uint8_t> Draw() {
        // No scene frame is run: the list is built from the elements as they stand, so a test can
        // change a field and call Draw again to see the effect.
        RenderView view = EmptyView();
        ui_->BuildDrawList(view.ui);
        renderer_->Render(view);
        return renderer_->ReadPixels();
    }

    InkBox Find(const std::vector<uint8_t>& image, const std::function<bool(glm::ivec3)>& match) const {
        InkBox box;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (match(Pixel(image, x, y))) {
                    box.x0 = std::min(box.x0, x);
                    box.y0 = std::min(box.y0, y);
                    box.x1 = std::max(box.x1, x + 1);
                    box.y1 = std::max(box.y1, y + 1);
                    ++box.count;
                }
        return box;
    }

    Scene scene_;
    Pointer pointer_;
    std::unique_ptr<UiSystem> ui_;
    SceneObject* canvas_ = nullptr;
};

// An edge pixel half covered by red over the 128 grey comes to about (191, 64, 64) and is not
// counted, so a measured edge can fall slightly inside the real one.
bool Reddish(glm::ivec3 c) { return c.x > 200 && c.y < 60 && c.z < 60; }
// The 128 grey background stays below the limit, while a white glyph pixel with half coverage
// reaches about 191 and counts as ink.
bool Bright(glm::ivec3 c) { return c.x > 180 && c.y > 180 && c.z > 180; }

TEST_F(UiGlTest, AnImageIsDrawnAtItsRectangle) {
    // Anchored to the top right, 40 and 60 units in: right edge 260, top 465, 50x25 pixels.
    ImageAt(Vec2(-40.f, -60.f), Vec2(200.f, 100.f), Color(1.f, 0.f, 0.f, 1.f), Vec2(1.f), Vec2(1.f));
    const auto pixels = Draw();
    const InkBox red = Find(pixels, Reddish);
    EXPECT_NEAR(red.x0, 210, 2);
    EXPECT_NEAR(red.x1, 260, 2);
    EXPECT_NEAR(red.y0, 440, 2);
    EXPECT_NEAR(red.y1, 465, 2);
    EXPECT_COLOR_NEAR(Pixel(pixels, 235, 452), glm::ivec3(255, 0, 0), 1);
    EXPECT_COLOR_NEAR(Pixel(pixels, 100, 100), glm::ivec3(128, 128, 128), 1);  // the scene shows around it
}

TEST_F(UiGlTest, ATextIsDrawnAtItsRectangleByAlignment) {
    // Box of 100x75 pixels centred at (110, 290); glyphs 40 pixels high.
    SceneObject& centred = Element("Title", Vec2(0.5f), Vec2(0.5f), Vec2(-100.f, 200.f), Vec2(400.f, 300.f));
    auto* title = centred.AddBehaviour<Text>();
    title->text = "H";
    title->fontSize = 160.f;
    auto pixels = Draw();
    InkBox ink = Find(pixels, Bright);
    // Fatal, because the centre of an empty box is a huge number that would only bury the real
    // cause.
    ASSERT_GT(ink.count, 50) << "the glyph is drawn";
    EXPECT_NEAR(ink.Centre().x, 110.f, 2.f);
    EXPECT_NEAR(ink.Centre().y, 290.f, 2.f);
    EXPECT_GE(ink.x0, 60);
    EXPECT_LE(ink.x1, 160);

    title->alignment = TextAlignment::UpperLeft;
    pixels = Draw();
    ink = Find(pixels, Bright);
    EXPECT_GE(ink.x0, 60);
    EXPECT_LE(ink.x0, 60 + 6) << "the left side bearing is a few pixels";
    // The box is 75 pixels high around 290, so its top is at 327.5 and the ink may not rise above
    // it.
    EXPECT_LE(ink.y1, 327 + 1);
    EXPECT_GE(ink.y1, 327 - 12) << "capitals start a little below the ascender";
}

TEST_F(UiGlTest, ShapesAndFillsCutTheQuad) {
    // 100x100 pixel squares: a circle at (60, 100), a rounded square at (200, 100), a quarter fill at (135, 300).
    Image& circle = ImageAt(Vec2(-300.f, -560.f), Vec2(400.f), Color(1.f, 0.f, 0.f, 1.f));
    circle.shape = ImageShape::Circle;
    Image& rounded = ImageAt(Vec2(260.f, -560.f), Vec2(400.f), Color(1.f, 0.f, 0.f, 1.f));
    rounded.shape = ImageShape::RoundedRectangle;
    rounded.cornerRadius = 80.f;
    Image& quarter = ImageAt(Vec2(0.f, 240.f), Vec2(400.f), Color(1.f, 0.f, 0.f, 1.f));
    quarter.fillMethod = FillMethod::Radial;
    quarter.fillAmount = 0.25f;
    const auto pixels = Draw();
    auto red = [&](int x, int y) { return Reddish(Pixel(pixels, x, y)); };
    // The circle's radius is 50. (60, 148) is 48 from its centre, so inside; (13, 53) is 47 off on
    // both axes, about 66 away, yet still within the square.
    EXPECT_TRUE(red(60, 100));
    EXPECT_TRUE(red(60, 148)) << "circle: the middle of the top edge";
    EXPECT_FALSE(red(13, 53)) << "circle: a corner of its square";
    EXPECT_TRUE(red(200, 148));
    // A corner radius of 80 units is 20 pixels, which puts the arc's centre at (170, 70). (152,
    // 52) is about 25 from it, so cut off; (160, 60) is about 14 from it, so drawn.
    EXPECT_FALSE(red(152, 52)) << "rounded: the very corner";
    EXPECT_TRUE(red(160, 60)) << "rounded: inside the corner's arc";
    EXPECT_TRUE(red(160, 100)) << "rounded: the middle of an edge";
    // The square spans 85 to 185 by 250 to 350, and these four points lie one in each quadrant,
    // well away from the dividing lines.
    EXPECT_TRUE(red(160, 330)) << "quarter fill: the top right quadrant";
    EXPECT_FALSE(red(110, 330)) << "quarter fill: top left is not reached";
    EXPECT_FALSE(red(110, 270));
    EXPECT_FALSE(red(160, 270)) << "quarter fill: bottom right comes later in the sweep";
}

TEST_F(UiGlTest, ASpriteIsDrawnUprightAndTinted) {
    TempDir dir;
    // Filtering blends a percent or two of the neighbouring texel at a quadrant's middle.
    constexpr int kBlend = 8;
    // Rows bottom-up: blue, white at the bottom; red, green at the top.
    const std::vector<uint8_t> rgba = {0, 0, 255, 255, 255, 255, 255, 255, 255, 0, 0, 255, 0, 255, 0, 255};
    const std::string path = (dir / "quad.png").string();
    ASSERT_TRUE(WritePngFile(path, 2, 2, rgba));
    Image& image = ImageAt(Vec2(0.f), Vec2(400.f), Color(1.f));
    image.sprite = path;
    auto pixels = Draw();
    // Each texel fills 50x50 pixels of the square from (85, 190) to (185, 290), so the four points
    // are the quadrants' middles. A sprite drawn upside down would swap red with blue.
    EXPECT_COLOR_NEAR(Pixel(pixels, 110, 265), glm::ivec3(255, 0, 0), kBlend);  // top left
    EXPECT_COLOR_NEAR(Pixel(pixels, 160, 265), glm::ivec3(0, 255, 0), kBlend);  // top right
    EXPECT_COLOR_NEAR(Pixel(pixels, 110, 215), glm::ivec3(0, 0, 255), kBlend);  // bottom left
    EXPECT_COLOR_NEAR(Pixel(pixels, 160, 215), glm::ivec3(255, 255, 255), kBlend);  // bottom right
    image.color = Color(0.5f, 0.5f, 0.5f, 1.f);
    pixels = Draw();
    EXPECT_COLOR_NEAR(Pixel(pixels, 160, 215), glm::ivec3(128, 128, 128), kBlend);  // the colour tints the sprite
}

TEST_F(UiGlTest, TranslucentElementsBlendOverTheSceneAndDisabledButtonsLookGrey) {
    ImageAt(Vec2(0.f, 400.f), Vec2(200.f), Color(0.f, 0.f, 0.f, 0.5f));
    Image& white = ImageAt(Vec2(0.f, -400.f), Vec2(200.f), Color(1.f));
    auto* button = white.Owner().AddBehaviour<Button>();
    auto pixels = Draw();
    // Black at half opacity over the 128 background leaves 128 * 0.5 = 64.
    EXPECT_COLOR_NEAR(Pixel(pixels, 135, 340), glm::ivec3(64, 64, 64), 2);
    EXPECT_COLOR_NEAR(Pixel(pixels, 135, 140), glm::ivec3(255, 255, 255), 1);
    button->SetInteractable(false);
    pixels = Draw();
    const glm::ivec3 grey = Pixel(pixels, 135, 140);
    EXPECT_LT(grey.x, 200);
    EXPECT_EQ(grey.x, grey.y);
    EXPECT_EQ(grey.y, grey.z);
}

TEST_F(UiGlTest, UnchangedTextsCostNoUploadsAndShareOneDrawCall) {
    auto* counter = Element("Coins", Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(600.f, 200.f)).AddBehaviour<Text>();
    counter->text = "125";
    ImageAt(Vec2(0.f, 400.f), Vec2(200.f), Color(0.f, 1.f, 0.f, 1.f));
    Draw();
    EXPECT_GE(renderer_->Stats().textureUploads, 1);
    Draw();
    EXPECT_EQ(renderer_->Stats().textureUploads, 0);
    EXPECT_EQ(renderer_->Stats().uiDrawCalls, 1) << "glyphs and plain quads in one batch";
    // Three glyphs of "125" and the one image.
    EXPECT_EQ(renderer_->Stats().uiQuads, 4);
    counter->text = "1259";
    Draw();
    // Only the 9 is new; 1, 2 and 5 were uploaded for the earlier text and are used again.
    EXPECT_EQ(renderer_->Stats().textureUploads, 1);
    Draw();
    EXPECT_EQ(renderer_->Stats().textureUploads, 0);
}

} // namespace
} // namespace kb
