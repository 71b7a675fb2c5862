/*
 * Eases a slider up to a stored goal a little each frame, and restarts it from zero when shown.
 */
#include "ui/ui_progress.h"

#include "engine/core/scene_object.h"
#include "engine/ui/slider.h"

namespace kb {

void UIProgress::Declare(Declaration<UIProgress>& d) {
    d.Field("_slider", &UIProgress::_slider, "the progress bar").Method("UpdateProg", &UIProgress::UpdateProg);
}

void UIProgress::Show() {
    UIElement::Show();
    if (Slider* slider = _slider.Get()) {
        slider->Owner().SetActive(true);
        slider->SetValue(0.f);
    }
}

void UIProgress::OnLateFrame() {
    Slider* slider = _slider.Get();
    if (!slider) return;
    const float value = slider->Value();
    // With the bar at 0 and a goal of 100, the first two frames set 15 and 27.75.
    if (_needVal - value > 0.5f) slider->SetValue(value + (_needVal - value) * 0.15f);
    else slider->SetValue(_needVal);
}

} // namespace kb
