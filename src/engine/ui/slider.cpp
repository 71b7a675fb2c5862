/*
 * Keeps a value within a range, shows it by moving the anchors of the fill and handle, and tells
 * listeners about changes. Pointer input becomes a fraction along the slider's bottom edge, then a
 * value, and ends in SetValue like other changes.
 */
#include "engine/ui/slider.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>
#include <cmath>

namespace kb {

void Slider::Declare(Declaration<Slider>& d) {
    d.Field("minValue", &Slider::minValue_, "default 0")
        .Range(-1e9, 1e9)
        .Field("maxValue", &Slider::maxValue_, "default 1")
        .Range(-1e9, 1e9)
        .Field("wholeNumbers", &Slider::wholeNumbers_, "values are rounded to integers; default false")
        .Field("value", &Slider::value_, "clamped to the range; default 0")
        .Range(-1e9, 1e9)
        .Field("fillRect", &Slider::fillRect, "stretched from the left to the value")
        .Field("handleRect", &Slider::handleRect, "placed at the value")
        .Field("interactable", &Slider::interactable, "presses and drags set the value; default true");
}

void Slider::OnCreate() { RectTransform::Of(Owner()); }

float Slider::Clamped(float value) const {
    // The limits may be given in reverse, but std::clamp requires the lower one first.
    const float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
    value = std::clamp(value, lo, hi);
    return wholeNumbers_ ? std::round(value) : value;
}

void Slider::SetRange(float minValue, float maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    SetValue(value_);
    // SetValue shows nothing when the value stays the same, yet its place can differ: 5 moves from
    // 0.5 to 0.25 when the range goes from 0..10 to 0..20.
    ShowValue();
}

void Slider::SetWholeNumbers(bool on) {
    wholeNumbers_ = on;
    SetValue(value_);
    ShowValue();
}

void Slider::SetValue(float value) {
    const float clamped = Clamped(value);
    if (clamped == value_) return;
    value_ = clamped;
    ShowValue();
    // Calling through a copy lets a listener add or remove listeners without disturbing this loop.
    const std::vector<std::function<void(float)>> listeners = listeners_;
    for (const auto& listener : listeners) listener(value_);
}

float Slider::NormalizedValue() const {
    const float span = maxValue_ - minValue_;
    // This works for a reversed range as well: 7 between 10 and 0 gives -3 / -10 = 0.3.
    return span == 0.f ? 0.f : std::clamp((value_ - minValue_) / span, 0.f, 1.f);
}

void Slider::SetNormalizedValue(float t) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(t, 0.f, 1.f)); }

void Slider::ShowValue() const {
    const float t = NormalizedValue();
    // Only the x anchors follow the value; the y anchors keep what the scene gave them.
    if (RectTransform* fill = fillRect.Get()) fill->SetAnchors(Vec2(0.f, fill->AnchorMin().y), Vec2(t, fill->AnchorMax().y));
    if (RectTransform* handle = handleRect.Get()) handle->SetAnchors(Vec2(t, handle->AnchorMin().y), Vec2(t, handle->AnchorMax().y));
}

void Slider::SetFromPointer(Vec2 screenPoint) {
    if (!interactable) return;
    const RectTransform& rect = RectTransform::Of(Owner());
    const auto corners = rect.WorldCorners();
    const Vec2 along = corners[3] - corners[0];
    const float length2 = along.x * along.x + along.y * along.y;
    if (length2 <= 0.f) return;
    const Vec2 rel = screenPoint - corners[0];
    // Projecting the pointer onto the bottom edge works at any rotation. For an edge from (100,
    // 50) to (300, 50), a pointer at (150, 80) gives 50 * 200 / 40000 = 0.25.
    SetNormalizedValue((rel.x * along.x + rel.y * along.y) / length2);
}

} // namespace kb
