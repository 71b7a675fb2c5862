#pragma once
// A value between a minimum and a maximum, shown by a fill rectangle that
// stretches from the slider's left edge to the value and an optional handle
// placed at the value. Every value is clamped to the range (and rounded
// with whole numbers on). When interactable, a press or a drag on the
// slider sets the value from the pointer's place across its rectangle.
#include "engine/core/behaviour.h"
#include "engine/ui/drag_handler.h"
#include "engine/ui/pointer_down_handler.h"

#include <functional>
#include <vector>

namespace kb {

class RectTransform;

class Slider final : public Behaviour, public PointerDownHandler, public DragHandler {
public:
    static constexpr const char* kTypeName = "Slider";

    Ref<RectTransform> fillRect;     ///< scene; its anchors are set to span 0..value across its parent
    Ref<RectTransform> handleRect;   ///< scene; its anchors are set to the value
    bool interactable = true;        ///< scene; presses and drags set the value

    float MinValue() const { return minValue_; }
    float MaxValue() const { return maxValue_; }
    void SetRange(float minValue, float maxValue);
    void SetWholeNumbers(bool on);

    float Value() const { return value_; }
    /// Clamps (and rounds) `value`, shows it, and tells the listeners when it changed.
    void SetValue(float value);
    /// 0 at the minimum, 1 at the maximum.
    float NormalizedValue() const;
    void SetNormalizedValue(float t);

    void AddListener(std::function<void(float)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }

    void OnCreate() override;
    void OnEnable() override { SetValue(value_); ShowValue(); }
    void OnPointerDown(const UiPointerEvent& event) override { SetFromPointer(event.position); }
    void OnDrag(const UiPointerEvent& event) override { SetFromPointer(event.position); }

    static void Declare(Declaration<Slider>& d);

private:
    float Clamped(float value) const;
    void ShowValue() const;
    void SetFromPointer(Vec2 screenPoint);

    float minValue_ = 0.f;
    float maxValue_ = 1.f;
    bool wholeNumbers_ = false;
    float value_ = 0.f;
    std::vector<std::function<void(float)>> listeners_;
};

} // namespace kb
