// What the interface hands the renderer, without a GPU: quads at the
// elements' screen rectangles in hierarchy order, text glyphs placed by
// alignment, and a glyph atlas that is not touched while texts stay.
#include "engine/renderer/null_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

#include <glm/geometric.hpp>

#include <set>
#include <string>

namespace kb {
namespace {

// The helpers put one graphic on each new element and return it, so a test can change it and build
// the list again. Expected pixels follow from the fixture's screen, 540x960 at half a pixel per
// canvas unit. Vertices come four to a quad, so quad n starts at vertex 4n; the helpers and
// several checks index by that.
class DrawListTest : public UiFixture {
protected:
    Image& ImageAt(const char* name, const RectSpec& spec, Color color, SceneObject* parent = nullptr) {
        auto* image = Element(name, spec, parent).AddBehaviour<Image>();
        image->color = color;
        return *image;
    }
    // The default size of 80 canvas units comes out as 40 pixels on this screen.
    Text& TextIn(const char* name, const RectSpec& spec, std::string text, TextAlignment alignment, float fontSize = 80.f) {
        auto* t = Element(name, spec).AddBehaviour<Text>();
        t->text = std::move(text);
        t->alignment = alignment;
        t->fontSize = fontSize;
        return *t;
    }
    /// The box around every quad of the list from `first` on.
    static PixelRect Ink(const UiDrawList& list, int first = 0) {
        const auto& v = list.Vertices();
        // The box starts inside out so that the first vertex sets all four sides. With no vertices
        // from `first` on, it stays that way.
        PixelRect r{1e9f, 1e9f, -1e9f, -1e9f};
        for (size_t i = static_cast<size_t>(first) * 4; i < v.size(); ++i) {
            r.x0 = std::min(r.x0, v[i].position.x);
            r.y0 = std::min(r.y0, v[i].position.y);
            r.x1 = std::max(r.x1, v[i].position.x);
            r.y1 = std::max(r.y1, v[i].position.y);
        }
        return r;
    }
    // Reads the quad's first vertex only, which is enough for quads of a single colour.
    static Color QuadColor(const UiDrawList& list, int quad) { return list.Vertices()[static_cast<size_t>(quad) * 4].color; }
};

TEST_F(DrawListTest, ImagesAreQuadsAtTheirRectanglesInHierarchyOrder) {
    // Anchored from corner to corner with no extra size, this image fills the canvas, so the
    // badge's anchor at its upper right is also the screen's.
    Image& back = ImageAt("Back", {Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f)}, Color(0.f, 0.f, 1.f, 1.f));
    Image& badge = ImageAt("Badge", {Vec2(1.f), Vec2(1.f), Vec2(1.f), Vec2(-40.f, -60.f), Vec2(200.f, 100.f)}, Color(1.f, 0.f, 0.f, 1.f),
                           &back.Owner());
    ImageAt("Front", {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(100.f)}, Color(0.f, 1.f, 0.f, 1.f));
    UiDrawList list = DrawList();
    ASSERT_EQ(list.QuadCount(), 3);
    EXPECT_EQ(QuadColor(list, 0), back.color);
    EXPECT_EQ(QuadColor(list, 1), badge.color) << "a child is drawn after its parent";
    EXPECT_EQ(QuadColor(list, 2), Color(0.f, 1.f, 0.f, 1.f)) << "a later sibling after the earlier one's children";
    const auto& v = list.Vertices();
    // Quad 1 is vertices 4 to 7. The badge hangs from the corner (540, 960): its offset of (-40,
    // -60) units is (-20, -30) pixels, so it ends at (520, 930), and its 200x100 units make it
    // 100x50 pixels.
    EXPECT_RECT_NEAR(BoundsOf({v[4].position, v[5].position, v[6].position, v[7].position}), (PixelRect{420, 880, 520, 930}), 1e-3f);
    EXPECT_EQ(list.Batches().size(), 1u) << "untextured quads share one draw call";

    // The badge moves along with its parent, so the order becomes Front, Back, Badge.
    back.Owner().GetTransform().SetSiblingIndex(1);
    list = DrawList();
    EXPECT_EQ(QuadColor(list, 0), Color(0.f, 1.f, 0.f, 1.f)) << "moved behind its sibling, drawn after it";
    EXPECT_EQ(QuadColor(list, 2), badge.color);
    // The switches from here on add up, each taking out what is left of one level: the badge's
    // object, then the Back graphic, whose object stays active, then the canvas with Front still
    // on it.
    badge.Owner().SetActive(false);
    EXPECT_EQ(DrawList().QuadCount(), 2) << "inactive objects are not drawn";
    back.SetEnabled(false);
    EXPECT_EQ(DrawList().QuadCount(), 1) << "disabled graphics are not drawn";
    canvas_->SetEnabled(false);
    EXPECT_EQ(DrawList().QuadCount(), 0) << "nothing without an enabled canvas";
}

TEST_F(DrawListTest, HigherSortOrderCanvasesDrawLater) {
    ImageAt("OnFirst", {}, Color(1.f, 0.f, 0.f, 1.f));
    SceneObject& top = scene_.CreateObject("Overlay");
    // This canvas is created second but sorted below the first one's 0, so creation order alone
    // would give the opposite result.
    top.AddBehaviour<Canvas>()->sortOrder = -1;
    ImageAt("OnOverlay", {}, Color(0.f, 1.f, 0.f, 1.f), &top);
    UiDrawList list = DrawList();
    ASSERT_EQ(list.QuadCount(), 2);
    EXPECT_EQ(QuadColor(list, 0), Color(0.f, 1.f, 0.f, 1.f)) << "sort order -1 is drawn before 0";
}

TEST_F(DrawListTest, ShapesFillsAndTintsReachTheQuad) {
    Image& image = ImageAt("Ring", {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(200.f)}, Color(1.f, 0.5f, 0.f, 1.f));
    image.shape = ImageShape::RoundedRectangle;
    image.cornerRadius = 20.f;
    image.fillMethod = FillMethod::Radial;
    image.fillAmount = 0.25f;
    image.SetTint(Color(0.5f, 0.5f, 0.5f, 1.f));
    UiDrawList list = DrawList();
    ASSERT_EQ(list.QuadCount(), 1);
    const UiVertex& v = list.Vertices()[0];
    // The tint multiplies the image's own colour channel by channel: (1, 0.5, 0) times 0.5 is
    // (0.5, 0.25, 0), with alpha left at 1.
    EXPECT_EQ(v.color, Color(0.5f, 0.25f, 0.f, 1.f));
    EXPECT_EQ(v.shape.x, static_cast<float>(UiShape::RoundedRectangle));
    EXPECT_FLOAT_EQ(v.shape.y, 10.f) << "the corner radius in pixels";
    // The fill travels as its kind and its amount; the quad keeps its full 100x100 pixels, as the
    // size below shows.
    EXPECT_EQ(v.fill, Vec2(static_cast<float>(UiFill::Radial), 0.25f));
    EXPECT_EQ(v.size, Vec2(100.f));
    image.fillMethod = FillMethod::Horizontal;
    image.fillAmount = 0.f;
    EXPECT_EQ(DrawList().QuadCount(), 0) << "an empty fill draws nothing";
}

TEST_F(DrawListTest, ASpriteThatCannotBeReadIsReportedOnceAndDrawsAsItsShape) {
    Image& image = ImageAt("Icon", {}, Color(1.f));
    image.sprite = "no/such/icon.png";
    std::string logged;
    // The sink has to outlive both builds, since the second one is there to provoke a repeated
    // report.
    ScopedLogSink sink([&](LogLevel, std::string_view text) { logged += std::string(text) + "\n"; });
    UiDrawList list = DrawList();
    DrawList();
    EXPECT_EQ(list.QuadCount(), 1);
    EXPECT_EQ(list.Batches()[0].texture, nullptr);
    EXPECT_NE(logged.find("no/such/icon.png"), std::string::npos);
    // The first and the last match being the same place means there is just one. The check before
    // it is needed too, because with no match at all both searches would return npos and compare
    // equal.
    EXPECT_EQ(logged.find("icon.png"), logged.rfind("icon.png")) << "one line, not one a frame: " << logged;
}

struct AlignCase {
    const char* name;
    TextAlignment alignment;
    int column, row;   // 0 left/upper, 1 centre/middle, 2 right/lower
};

// WithParamInterface adds the table's parameter to the existing fixture, so these cases can use
// its helpers.
class TextAlignmentTest : public DrawListTest, public ::testing::WithParamInterface<AlignCase> {};

// The text box is 400x200 pixels with its lower-left corner at (70, 380);
// the font is 40 pixels high.
TEST_P(TextAlignmentTest, GlyphsSitInTheBoxByAlignment) {
    const AlignCase& c = GetParam();
    TextIn("Label", {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(800.f, 400.f)}, "HH", c.alignment);
    UiDrawList list = DrawList();
    // One quad for each letter, and a single batch below because both take their glyph from the
    // same atlas texture.
    ASSERT_EQ(list.QuadCount(), 2);
    ASSERT_EQ(list.Batches().size(), 1u);
    ASSERT_NE(list.Batches()[0].texture, nullptr);
    const PixelRect ink = Ink(list);
    const float em = 40.f;
    EXPECT_GE(ink.x0, 70.f);
    EXPECT_LE(ink.x1, 470.f);
    EXPECT_GE(ink.y0, 380.f);
    EXPECT_LE(ink.y1, 580.f);
    const float cx = (ink.x0 + ink.x1) * 0.5f, cy = (ink.y0 + ink.y1) * 0.5f;
    // The slack of 0.15 em, 6 pixels, leaves room for the blank margin a glyph carries at its
    // side. The right column gets the same.
    if (c.column == 0) { EXPECT_LT(ink.x0 - 70.f, 0.15f * em); }
    if (c.column == 1) { EXPECT_NEAR(cx, 270.f, 2.f); }
    if (c.column == 2) { EXPECT_LT(470.f - ink.x1, 0.15f * em); }
    // Capitals: the ascender is about 0.2 em above them, the descender 0.24 em below.
    if (c.row == 0) { EXPECT_LT(580.f - ink.y1, 0.3f * em); }
    // The line is centred, not the ink. By the figures above, capitals have about 8 pixels free
    // over them and 9.6 under them, which puts their middle some 0.8 pixels high, within the
    // tolerance.
    if (c.row == 1) { EXPECT_NEAR(cy, 480.f, 2.f); }
    if (c.row == 2) { EXPECT_LT(ink.y0 - 380.f, 0.3f * em); }
    for (const UiVertex& v : list.Vertices()) {
        EXPECT_EQ(v.position.x, std::round(v.position.x)) << "glyphs on whole pixels";
        EXPECT_EQ(v.shape.z, 2.f) << "alpha texture";
    }
}

// The names become part of the test names, so they must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, TextAlignmentTest,
                         ::testing::Values(AlignCase{"upper_left", TextAlignment::UpperLeft, 0, 0},
                                           AlignCase{"upper_center", TextAlignment::UpperCenter, 1, 0},
                                           AlignCase{"middle_center", TextAlignment::MiddleCenter, 1, 1},
                                           AlignCase{"middle_right", TextAlignment::MiddleRight, 2, 1},
                                           AlignCase{"lower_left", TextAlignment::LowerLeft, 0, 2},
                                           AlignCase{"lower_right", TextAlignment::LowerRight, 2, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(DrawListTest, LongTextsWrapAtTheRightEdgeAndNewlinesBreak) {
    Text& text = TextIn("Body", {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(300.f, 600.f)}, "HHH HHH HHH", TextAlignment::UpperLeft);
    // Counts lines by the distinct heights among the glyph quads. This works only while the text
    // repeats a single capital, since letters of different heights on one line would count as
    // several.
    auto lineTops = [&] {
        std::set<float> tops;
        const UiDrawList list = DrawList();
        const auto& v = list.Vertices();
        for (size_t i = 0; i < v.size(); i += 4) tops.insert(std::max(v[i].position.y, v[i + 1].position.y));
        return tops.size();
    };
    EXPECT_EQ(lineTops(), 3u) << "150 pixels hold one word of three 40-pixel capitals";
    // The box is 150 pixels wide around the middle at 270, so its right edge is at 345.
    EXPECT_LE(Ink(DrawList()).x1, 270.f + 75.f);
    text.wrap = false;
    EXPECT_EQ(lineTops(), 1u);
    // Wrapping is still off here, so the three lines come from the newlines alone.
    text.text = "I\nI\nI";
    EXPECT_EQ(lineTops(), 3u);
}

TEST_F(DrawListTest, AnOutlineDrawsTheGlyphsAroundAndUnderTheText) {
    Text& text = TextIn("Title", {}, "LEVEL 5", TextAlignment::MiddleCenter);
    text.color = Color(1.f, 1.f, 1.f, 1.f);
    const UiDrawList plain = DrawList();
    // Counted from the list rather than from the string, so the test need not assume whether the
    // space gets a quad.
    const int glyphs = static_cast<int>(plain.Vertices().size() / 4);
    ASSERT_GT(glyphs, 0);
    const PixelRect plainInk = Ink(plain);

    text.outlineColor = Color(0.1f, 0.2f, 0.3f, 1.f);
    text.outlineWidth = 6.f; // canvas units: 3 pixels on this screen
    const UiDrawList outlined = DrawList();
    const int quads = static_cast<int>(outlined.Vertices().size() / 4);
    ASSERT_GT(quads, glyphs);
    // The outline comes first so the text's own glyphs lie on top, unchanged.
    EXPECT_EQ(QuadColor(outlined, 0), text.outlineColor);
    // The text's own glyphs are the last ones in the list, so they start at quads - glyphs. The
    // same offset lets Ink measure them without the outline.
    EXPECT_EQ(QuadColor(outlined, quads - glyphs), text.color);
    EXPECT_RECT_NEAR(Ink(outlined, quads - glyphs), plainInk, 0.01f);
    // It widens the ink by the outline's width on every side.
    EXPECT_RECT_NEAR(Ink(outlined), (PixelRect{plainInk.x0 - 3.f, plainInk.y0 - 3.f, plainInk.x1 + 3.f, plainInk.y1 + 3.f}), 0.01f);

    // The width stays at 6, so the alpha alone must be enough to drop the outline's quads.
    text.outlineColor.w = 0.f; // a clear outline costs nothing
    EXPECT_EQ(DrawList().Vertices().size(), plain.Vertices().size());
}

TEST_F(DrawListTest, TheGlyphAtlasIsUploadedOnlyWhenNewGlyphsAppear) {
    Text& text = TextIn("Coins", {}, "120", TextAlignment::MiddleCenter);
    // One renderer serves all the frames, because whether an upload is due depends on what it
    // already holds from the frames before.
    NullRenderer renderer(kWidth, kHeight);
    RenderView view;
    auto frame = [&] {
        // The list is built before the render, so glyphs that the new text adds are in the atlas
        // by the time the renderer looks at it.
        ui_->BuildDrawList(view.ui);
        renderer.Render(view);
        return renderer.Stats().textureUploads;
    };
    EXPECT_EQ(frame(), 1) << "the first frame copies the atlas";
    EXPECT_EQ(frame(), 0);
    EXPECT_EQ(frame(), 0);
    text.text = "210";
    EXPECT_EQ(frame(), 0) << "the same glyphs in another order add nothing";
    text.text = "2105";
    EXPECT_EQ(frame(), 1) << "one new glyph, one upload";
    EXPECT_EQ(frame(), 0);
    // Four quads for "2105" after six frames: each build replaces the contents of view.ui instead
    // of adding to them.
    EXPECT_EQ(renderer.Stats().uiQuads, 4);
}

TEST_F(DrawListTest, AnUnknownFontFamilyFallsBackToAnInstalledFont) {
    Text& text = TextIn("Label", {}, "A", TextAlignment::MiddleCenter);
    text.font = "No Such Family 1234";
    // A single quad shows that the letter was still drawn, with a glyph from some other font.
    EXPECT_EQ(DrawList().QuadCount(), 1);
    // This depends on the machine: the default family has to be installed where fontconfig can
    // find it.
    EXPECT_FALSE(FontLibrary::FindFontFile(FontLibrary::kDefaultFamily).empty()) << "DejaVu Sans is found through fontconfig";
}

TEST_F(DrawListTest, TextThatIsNotValidUtf8StillDraws) {
    // The literal is split because a hex escape takes every hex digit that follows, so "\xffB"
    // would swallow the B. The byte 0xff never occurs in valid UTF-8, and the letters on both
    // sides must survive it.
    TextIn("Label", {}, std::string("A\xff" "B"), TextAlignment::MiddleCenter);
    EXPECT_EQ(DrawList().QuadCount(), 3) << "the bad byte shows as a replacement glyph";
}

} // namespace
} // namespace kb
