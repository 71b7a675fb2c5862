#pragma once
// A scene with a UI system on a 540x960 screen and one canvas of the
// default 1080x1920 reference (so one canvas unit is half a pixel), a
// pointer the test drives, and helpers to add elements and run frames.
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/input/pointer.h"
#include "engine/renderer/ui_draw_list.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace kb {

/// A screen rectangle in pixels.
struct PixelRect {
    float x0, y0, x1, y1;
};

inline PixelRect BoundsOf(const std::array<Vec2, 4>& corners) {
    PixelRect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (Vec2 c : corners) {
        r.x0 = std::min(r.x0, c.x);
        r.y0 = std::min(r.y0, c.y);
        r.x1 = std::max(r.x1, c.x);
        r.y1 = std::max(r.y1, c.y);
    }
    return r;
}

#define EXPECT_RECT_NEAR(actual, expected, tolerance)                                                            \
    do {                                                                                                          \
        const PixelRect a_ = (actual), e_ = (expected);                                                           \
        EXPECT_TRUE(std::abs(a_.x0 - e_.x0) <= (tolerance) && std::abs(a_.y0 - e_.y0) <= (tolerance) &&           \
                    std::abs(a_.x1 - e_.x1) <= (tolerance) && std::abs(a_.y1 - e_.y1) <= (tolerance))             \
            << "got (" << a_.x0 << "," << a_.y0 << ")-(" << a_.x1 << "," << a_.y1 << ") want (" << e_.x0 << ","   \
            << e_.y0 << ")-(" << e_.x1 << "," << e_.y1 << ")";                                                    \
    } while (0)

struct RectSpec {
    Vec2 anchorMin{0.5f}, anchorMax{0.5f}, pivot{0.5f}, position{0.f}, sizeDelta{100.f};
};

class UiFixture : public ::testing::Test {
protected:
    static constexpr int kWidth = 540;
    static constexpr int kHeight = 960;

    UiFixture() : ui_(std::make_unique<UiSystem>(scene_, pointer_, Vec2(kWidth, kHeight))) {
        canvasObject_ = &scene_.CreateObject("Canvas");
        canvas_ = canvasObject_->AddBehaviour<Canvas>();
    }

    /// A new element under `parent` (the canvas when null) laid out by `spec`.
    SceneObject& Element(const char* name, const RectSpec& spec = {}, SceneObject* parent = nullptr) {
        SceneObject& o = scene_.CreateObject(name, parent ? parent : canvasObject_);
        RectTransform& rect = RectTransform::Of(o);
        rect.SetAnchors(spec.anchorMin, spec.anchorMax);
        rect.SetPivot(spec.pivot);
        rect.SetSizeDelta(spec.sizeDelta);
        rect.SetAnchoredPosition(spec.position);
        return o;
    }

    static PixelRect ScreenRect(SceneObject& o) { return BoundsOf(RectTransform::Of(o).WorldCorners()); }

    /// One frame with these pointer changes applied before it.
    void Frame(std::initializer_list<PointerEvent> events = {}) {
        pointer_.BeginFrame();
        for (const PointerEvent& e : events) pointer_.Apply(e);
        scene_.RunFrame(1.f / 60.f);
    }
    static PointerEvent Down(float x, float y) { return {PointerEvent::Kind::Down, {x, y}}; }
    static PointerEvent Move(float x, float y) { return {PointerEvent::Kind::Move, {x, y}}; }
    static PointerEvent Up(float x, float y) { return {PointerEvent::Kind::Up, {x, y}}; }

    UiDrawList DrawList() {
        UiDrawList list;
        ui_->BuildDrawList(list);
        return list;
    }

    Scene scene_;
    Pointer pointer_;
    std::unique_ptr<UiSystem> ui_;
    SceneObject* canvasObject_ = nullptr;
    Canvas* canvas_ = nullptr;
};

} // namespace kb
