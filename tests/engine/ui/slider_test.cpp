// Slider values: clamped to the range, shown by the fill and the handle,
// and set by presses and drags across the slider when interactable.
#include "engine/ui/event_system.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "ui_fixture.h"

namespace kb {
namespace {

class SliderTest : public UiFixture {
protected:
    SliderTest() {
        // Pointer events reach the slider through this object; the test that sets values directly
        // does not depend on it.
        scene_.CreateObject("EventSystem").AddBehaviour<EventSystem>();
        // 400x40 pixels, from x = 70 to 470, centred at y = 480.
        SceneObject& bar = Element("Progress", {Vec2(0.5f), Vec2(0.5f), Vec2(0.5f), Vec2(0.f), Vec2(800.f, 80.f)});
        // The bar's image is the target for presses. The fill and handle opt out below, so a press
        // on top of them still lands on the bar.
        bar.AddBehaviour<Image>();
        SceneObject& fill = Element("Fill", {Vec2(0.f), Vec2(1.f), Vec2(0.f, 0.5f), Vec2(0.f), Vec2(0.f)}, &bar);
        fill.AddBehaviour<Image>()->raycastTarget = false;
        // Anchored along the bar's left edge over its full height, so the size delta gives just
        // the width: 40 units, 20 pixels.
        SceneObject& handle = Element("Handle", {Vec2(0.f), Vec2(0.f, 1.f), Vec2(0.5f), Vec2(0.f), Vec2(40.f, 0.f)}, &bar);
        handle.AddBehaviour<Image>()->raycastTarget = false;
        slider_ = bar.AddBehaviour<Slider>();
        slider_->fillRect = &RectTransform::Of(fill);
        slider_->handleRect = &RectTransform::Of(handle);
        slider_->SetRange(0.f, 20.f);
        fill_ = &fill;
        handle_ = &handle;
    }

    Slider* slider_ = nullptr;
    SceneObject* fill_ = nullptr;
    SceneObject* handle_ = nullptr;
};

TEST_F(SliderTest, ValuesAreClampedAndShownByTheFillAndHandle) {
    std::vector<float> heard;
    slider_->AddListener([&](float v) { heard.push_back(v); });
    // 5 of 20 is a quarter of the 400 pixels, so the fill ends and the handle centres at 70 + 100
    // = 170.
    slider_->SetValue(5.f);
    EXPECT_RECT_NEAR(ScreenRect(*fill_), (PixelRect{70, 460, 170, 500}), 1e-3f);
    EXPECT_NEAR(RectTransform::Of(*handle_).WorldCentre().x, 170.f, 1e-3f);
    slider_->SetValue(35.f);
    EXPECT_EQ(slider_->Value(), 20.f);
    EXPECT_RECT_NEAR(ScreenRect(*fill_), (PixelRect{70, 460, 470, 500}), 1e-3f);
    slider_->SetValue(-3.f);
    EXPECT_EQ(slider_->Value(), 0.f);
    EXPECT_FLOAT_EQ(RectTransform::Of(*fill_).Width(), 0.f);
    // The value is already 0 after the clamp of -3, so this call must not add a fourth entry to
    // the list.
    slider_->SetValue(0.f);
    EXPECT_EQ(heard, (std::vector<float>{5.f, 20.f, 0.f})) << "listeners hear changes only";
    slider_->SetWholeNumbers(true);
    slider_->SetValue(7.4f);
    EXPECT_EQ(slider_->Value(), 7.f);
    slider_->SetRange(10.f, 20.f);
    EXPECT_EQ(slider_->Value(), 10.f) << "a narrower range clamps the value it holds";
}

TEST_F(SliderTest, PressesAndDragsSetTheValueWhenInteractable) {
    Frame();
    Frame({Down(170, 480)});
    EXPECT_NEAR(slider_->Value(), 5.f, 1e-4f);
    // The press is still held, so a move is enough: (370 - 70) / 400 * 20 = 15. The change in y
    // has no effect.
    Frame({Move(370, 490)});
    EXPECT_NEAR(slider_->Value(), 15.f, 1e-4f);
    // The pointer is now beyond the bar and the 540 pixel screen, yet the drag still belongs to
    // the slider.
    Frame({Move(900, 490)});
    EXPECT_EQ(slider_->Value(), 20.f) << "past the end clamps";
    Frame({Up(900, 490)});
    slider_->interactable = false;
    // The same press gave 5 at the start of the test, so a value that stays at 20 shows the slider
    // ignored it.
    Frame({Down(170, 480)});
    Frame({Up(170, 480)});
    EXPECT_EQ(slider_->Value(), 20.f);
}

} // namespace
} // namespace kb
