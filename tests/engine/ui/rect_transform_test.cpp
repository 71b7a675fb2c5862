// Layout of rectangles on a 540x960 screen with a 1080x1920 canvas: one
// canvas unit is half a pixel, the canvas centre is at (270, 480).
#include "engine/core/template.h"
#include "ui_fixture.h"

namespace kb {
namespace {

struct LayoutCase {
    // Becomes the suffix of the generated test name, so it must be unique in the table and made of
    // letters, digits and underscores.
    const char* name;
    // In canvas units, in the order anchor min, anchor max, pivot, position, size delta; the
    // expected rectangle is in pixels, so lengths halve between the two.
    RectSpec spec;
    PixelRect expected;
};

class RectTransformTest : public UiFixture {};

class RectLayoutTest : public UiFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RectLayoutTest, AnchorsPivotAndOffsetsGiveTheScreenRectangle) {
    const LayoutCase& c = GetParam();
    SceneObject& e = Element("E", c.spec);
    EXPECT_RECT_NEAR(ScreenRect(e), c.expected, 1e-3f);
    // The transform carries the pivot: world position = the pivot's screen point.
    const PixelRect r = c.expected;
    // For "top_right_corner" the pivot is (1, 1), so the transform must sit at the rectangle's own
    // corner (520, 930) and not at its centre.
    const Vec2 pivotPoint(r.x0 + (r.x1 - r.x0) * c.spec.pivot.x, r.y0 + (r.y1 - r.y0) * c.spec.pivot.y);
    EXPECT_NEAR(e.GetTransform().Position().x, pivotPoint.x, 1e-3f);
    EXPECT_NEAR(e.GetTransform().Position().y, pivotPoint.y, 1e-3f);
}

// With split anchors the size delta is added to the anchored span. In "stretched_with_margins"
// 1080 - 100 = 980 units, or 490 pixels, centred on x = 270, which gives 25 to 515. With anchors
// that coincide, the size delta is the size itself.
INSTANTIATE_TEST_SUITE_P(
    Table, RectLayoutTest,
    ::testing::Values(
        LayoutCase{"centred", {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(200.f, 100.f)}, {220, 455, 320, 505}},
        LayoutCase{"centred_moved", {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(100.f, -200.f), Vec2(200.f, 100.f)}, {270, 355, 370, 405}},
        LayoutCase{"top_right_corner", {Vec2(1.f), Vec2(1.f), Vec2(1.f), Vec2(-40.f, -60.f), Vec2(200.f, 100.f)}, {420, 880, 520, 930}},
        LayoutCase{"bottom_left_corner", {Vec2(0.f), Vec2(0.f), Vec2(0.f), Vec2(10.f, 20.f), Vec2(100.f, 50.f)}, {5, 10, 55, 35}},
        LayoutCase{"pivot_top_left_at_centre", {Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 1.f), Vec2(0.f), Vec2(100.f)}, {270, 430, 320, 480}},
        LayoutCase{"stretched_with_margins", {Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-100.f, -200.f)}, {25, 50, 515, 910}},
        LayoutCase{"stretched_off_centre_pivot", {Vec2(0.f), Vec2(1.f), Vec2(0.f), Vec2(20.f, 40.f), Vec2(-100.f, -200.f)}, {10, 20, 500, 880}},
        LayoutCase{"bottom_bar", {Vec2(0.f, 0.f), Vec2(1.f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 40.f), Vec2(-80.f, 120.f)}, {20, 20, 520, 80}},
        LayoutCase{"right_column", {Vec2(1.f, 0.f), Vec2(1.f, 1.f), Vec2(1.f, 0.5f), Vec2(0.f), Vec2(300.f, 0.f)}, {390, 0, 540, 960}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, ChildIsLaidOutInsideItsParent) {
    SceneObject& panel = Element("Panel", {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f, 200.f), Vec2(400.f)});
    // Both anchors are the panel's bottom right corner, pixel (370, 480). The offset moves the
    // child's own bottom right corner 5 pixels left and 5 up, to (365, 485), and its 50x25 pixels
    // extend left and up from there.
    SceneObject& child = Element("Child", {Vec2(1.f, 0.f), Vec2(1.f, 0.f), Vec2(1.f, 0.f), Vec2(-10.f, 10.f), Vec2(100.f, 50.f)}, &panel);
    SceneObject& filler = Element("Filler", {Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(-40.f)}, &panel);
    EXPECT_RECT_NEAR(ScreenRect(panel), (PixelRect{170, 480, 370, 680}), 1e-3f);
    EXPECT_RECT_NEAR(ScreenRect(child), (PixelRect{315, 485, 365, 510}), 1e-3f);
    EXPECT_RECT_NEAR(ScreenRect(filler), (PixelRect{180, 490, 360, 670}), 1e-3f);
    // Width is the resolved size in canvas units: the parent's 400 less the 40 of the size delta,
    // not the 180 pixels on the screen.
    EXPECT_FLOAT_EQ(RectTransform::Of(filler).Width(), 360.f);
}

TEST_F(RectTransformTest, CornerOffsetsMoveOneCornerAndKeepTheOther) {
    SceneObject& e = Element("E", {Vec2(0.f), Vec2(1.f), Vec2(0.5f), Vec2(0.f), Vec2(0.f)});
    RectTransform& rect = RectTransform::Of(e);
    // Offsets run from an anchor to the matching corner, in canvas units, so (10, 20) puts the
    // lower left corner at pixel (5, 10) while the upper right stays on its anchor.
    rect.SetOffsetMin(Vec2(10.f, 20.f));
    EXPECT_RECT_NEAR(ScreenRect(e), (PixelRect{5, 10, 540, 960}), 1e-3f);
    rect.SetOffsetMax(Vec2(-30.f, -40.f));
    EXPECT_RECT_NEAR(ScreenRect(e), (PixelRect{5, 10, 525, 940}), 1e-3f);
    // Size delta is the max offset minus the min offset: -30 - 10 = -40 and -40 - 20 = -60.
    EXPECT_EQ(rect.SizeDelta(), Vec2(-40.f, -60.f));
    // The position is the min offset plus the pivot's share of the size delta: 10 - 0.5 * 40 = -10
    // and 20 - 0.5 * 60 = -10.
    EXPECT_EQ(rect.AnchoredPosition(), Vec2(-10.f, -10.f));
    EXPECT_EQ(rect.OffsetMin(), Vec2(10.f, 20.f));
    EXPECT_EQ(rect.OffsetMax(), Vec2(-30.f, -40.f));

    // Widening to the right by the left offset, then zeroing the left offset: the row
    // now starts at the parent's left edge and its right edge moved out by as much.
    rect.SetOffsetMax(rect.OffsetMax() + Vec2(rect.OffsetMin().x, 0.f));
    // This has to follow the widening, which reads the left offset while it is still 10. The right
    // offset is then -30 + 10 = -20, so the right edge lies at 540 - 10 = 530; in the reverse
    // order it would not move.
    rect.SetOffsetMin(Vec2(0.f, rect.OffsetMin().y));
    EXPECT_RECT_NEAR(ScreenRect(e), (PixelRect{0, 10, 530, 940}), 1e-3f);
}

TEST_F(RectTransformTest, SetSizeKeepsTheAnchors) {
    SceneObject& e = Element("E", {Vec2(0.f, 0.5f), Vec2(1.f, 0.5f), Vec2(0.5f), Vec2(0.f), Vec2(0.f, 100.f)});
    RectTransform& rect = RectTransform::Of(e);
    // Horizontally the anchors span the canvas, so a width of 500 needs a delta of 500 - 1080 =
    // -580. Vertically they coincide, and the delta equals the height of 80.
    rect.SetSize(Vec2(500.f, 80.f));
    EXPECT_EQ(rect.Size(), Vec2(500.f, 80.f));
    EXPECT_EQ(rect.SizeDelta(), Vec2(-580.f, 80.f));
}

TEST_F(RectTransformTest, ScreenCentreOfAnElementAnswersTapsByName) {
    SceneObject& e = Element("StartButton", {Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.5f, 0.f), Vec2(0.f, 200.f), Vec2(400.f, 160.f)});
    // The centre is wanted, not the pivot: the pivot is on the bottom edge at y = 100 pixels, and
    // half of the 80 pixel height brings the centre to 140.
    std::optional<Vec2> centre = ui_->FindElementCentre("StartButton");
    ASSERT_TRUE(centre);
    EXPECT_NEAR(centre->x, 270.f, 1e-3f);
    EXPECT_NEAR(centre->y, 140.f, 1e-3f);
    EXPECT_FALSE(ui_->FindElementCentre("NoSuchButton"));
    e.SetActive(false);
    EXPECT_FALSE(ui_->FindElementCentre("StartButton")) << "inactive elements cannot be tapped";
    SceneObject& outside = scene_.CreateObject("Loose");
    // Called for its effect alone: it gives the parentless object a rectangle, so the lookup below
    // fails for want of a canvas and not of a rectangle.
    RectTransform::Of(outside);
    EXPECT_FALSE(ui_->FindElementCentre("Loose")) << "a rectangle on no canvas is not on the screen";
}

TEST_F(RectTransformTest, MovingTheTransformMovesTheElementAndTheAnchorsHoldAfterwards) {
    SceneObject& knob = Element("Knob", {Vec2(0.f), Vec2(0.f), Vec2(0.5f), Vec2(100.f), Vec2(60.f)});
    // World positions are screen pixels, so this is 600 by 400 canvas units from the bottom left
    // anchor. A layout that ignored the move would put the knob back at its old 100 units, pixel
    // (50, 50).
    knob.GetTransform().SetPosition(Vec3(300.f, 200.f, 0.f));
    ui_->LayOut();
    EXPECT_EQ(Vec2(knob.GetTransform().Position()), Vec2(300.f, 200.f)) << "the layout keeps a place given from outside";
    EXPECT_RECT_NEAR(ScreenRect(knob), (PixelRect{285, 185, 315, 215}), 1e-3f);
    EXPECT_NEAR(RectTransform::Of(knob).AnchoredPosition().x, 600.f, 1e-3f);
    EXPECT_NEAR(RectTransform::Of(knob).AnchoredPosition().y, 400.f, 1e-3f);
}

TEST_F(RectTransformTest, AChildStaysAnchoredWhenItsParentResizes) {
    SceneObject& panel = Element("Panel", {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(400.f)});
    SceneObject& badge = Element("Badge", {Vec2(1.f), Vec2(1.f), Vec2(1.f), Vec2(-10.f), Vec2(40.f)}, &panel);
    // The panel's top right corner is at (370, 580). The badge's pivot is its own top right
    // corner, 5 pixels in from there, and the badge is 20 pixels square.
    EXPECT_RECT_NEAR(ScreenRect(badge), (PixelRect{345, 555, 365, 575}), 1e-3f);
    // At 600 units the panel is 300 pixels wide and its top right corner moves out by 50 pixels
    // each way to (420, 630); the badge must shift by the same 50 without changing size.
    RectTransform::Of(panel).SetSizeDelta(Vec2(600.f));
    ui_->LayOut();
    EXPECT_RECT_NEAR(ScreenRect(badge), (PixelRect{395, 605, 415, 625}), 1e-3f);
    EXPECT_NEAR(badge.GetTransform().Position().x, 415.f, 1e-3f) << "the transform follows at the next layout";
}

TEST_F(RectTransformTest, CopiesTakeTheTemplatesAnchoredPositionUnlessPlaced) {
    Template knob("Knob");
    RectTransform& rect = RectTransform::Of(knob.Root());
    rect.SetAnchors(Vec2(0.f), Vec2(0.f));
    rect.SetSizeDelta(Vec2(60.f));
    // With the anchors at the bottom left this is pixel (50, 50) once a copy hangs under the
    // canvas, and the 30 pixel square around it runs from 35 to 65.
    rect.SetAnchoredPosition(Vec2(100.f, 100.f));

    SceneObject& anchored = scene_.Instantiate(knob, canvasObject_);
    EXPECT_RECT_NEAR(ScreenRect(anchored), (PixelRect{35, 35, 65, 65}), 1e-3f);

    // The position passed here is in world pixels and wins over the template's anchored one; the
    // size still comes from the template, so the square reaches 15 pixels to each side of (400,
    // 700).
    SceneObject& placed = scene_.Instantiate(knob, Vec3(400.f, 700.f, 0.f), Identity(), canvasObject_);
    EXPECT_RECT_NEAR(ScreenRect(placed), (PixelRect{385, 685, 415, 715}), 1e-3f);
    Frame();
    EXPECT_EQ(Vec2(placed.GetTransform().Position()), Vec2(400.f, 700.f)) << "a frame's layout keeps the placed copy where it was put";
}

TEST_F(RectTransformTest, RotationAndScaleOfTheTransformShapeTheCorners) {
    SceneObject& e = Element("E", {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(200.f, 100.f)});
    e.GetTransform().SetLocalScale(Vec3(2.f, 2.f, 1.f));
    EXPECT_RECT_NEAR(ScreenRect(e), (PixelRect{170, 430, 370, 530}), 1e-3f);
    e.GetTransform().SetLocalEulerAngles(Vec3(0.f, 0.f, 90.f));
    // These are the bounds of the turned corners: the doubled 200x100 pixels become 100 wide and
    // 200 high about the same pivot.
    EXPECT_RECT_NEAR(ScreenRect(e), (PixelRect{220, 380, 320, 580}), 1e-2f);
    // The two points tell the turned shape from the unturned one: (270, 570) lay above the old top
    // edge at 530, and (350, 480) lay inside the old rectangle.
    EXPECT_TRUE(RectTransform::Of(e).Contains(Vec2(270.f, 570.f)));
    EXPECT_FALSE(RectTransform::Of(e).Contains(Vec2(350.f, 480.f)));
}

struct ScaleCase {
    const char* name;
    Vec2 screen, reference;
    float match, scale;
};

class CanvasScaleTest : public ::testing::TestWithParam<ScaleCase> {};

// The width and height ratios are blended as exponents. In "wide_blend" they are 1 and 0.5, and
// halfway between their logarithms gives 2^-0.5 = 0.7071, where a plain average would give 0.75.
// In "match_clamped" a match of 7 counts as 1, so the height ratio alone decides.
TEST_P(CanvasScaleTest, MatchBlendsWidthAndHeightInLogSpace) {
    const ScaleCase& c = GetParam();
    EXPECT_NEAR(Canvas::ScaleFor(c.screen, c.reference, c.match), c.scale, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Table, CanvasScaleTest,
                         ::testing::Values(ScaleCase{"exact", {1080, 1920}, {1080, 1920}, 0.5f, 1.f},
                                           ScaleCase{"half_size", {540, 960}, {1080, 1920}, 0.3f, 0.5f},
                                           ScaleCase{"wide_match_width", {1080, 960}, {1080, 1920}, 0.f, 1.f},
                                           ScaleCase{"wide_match_height", {1080, 960}, {1080, 1920}, 1.f, 0.5f},
                                           ScaleCase{"wide_blend", {1080, 960}, {1080, 1920}, 0.5f, 0.70710678f},
                                           ScaleCase{"match_clamped", {1080, 960}, {1080, 1920}, 7.f, 0.5f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RectTransformTest, CanvasCoversTheScreenAndReportsABadReferenceOnce) {
    EXPECT_FLOAT_EQ(canvas_->ScaleFactor(), 0.5f);
    EXPECT_RECT_NEAR(ScreenRect(*canvasObject_), (PixelRect{0, 0, 540, 960}), 1e-3f);
    ui_->SetScreenSize(Vec2(1080.f, 960.f));
    EXPECT_RECT_NEAR(ScreenRect(*canvasObject_), (PixelRect{0, 0, 1080, 960}), 1e-3f);

    std::string logged;
    // The text is appended, so a second report of any wording would lengthen the string and fail
    // the size check at the end. The string is declared before the sink and so outlives it.
    ScopedLogSink sink([&](LogLevel, std::string_view text) { logged += text; });
    // A zero reference would mean dividing by zero; the canvas falls back to a scale of 1 and logs
    // the problem.
    canvas_->referenceResolution = Vec2(0.f);
    ui_->LayOut();
    EXPECT_FLOAT_EQ(canvas_->ScaleFactor(), 1.f);
    EXPECT_NE(logged.find("not positive"), std::string::npos) << logged;
    const size_t length = logged.size();
    ui_->LayOut();
    EXPECT_EQ(logged.size(), length) << "reported once, not every frame";
}

} // namespace
} // namespace kb
