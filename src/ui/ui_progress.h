#pragma once
// The progress bar. UpdateProg sets the value the bar moves towards; after
// every frame's updates the bar covers 15 % of a gap above 0.5 (a fixed
// fraction per frame, not scaled by time) and takes any smaller rise and
// any drop at once. Showing the bar resets it to 0, not its goal.
#include "engine/core/scene_instance.h"
#include "ui/ui_element.h"

namespace kb {

class Slider;

class UIProgress final : public UIElement {
public:
    static constexpr const char* kTypeName = "UIProgress";

    Ref<Slider> _slider;  ///< scene: the bar; its range is the range of UpdateProg's values
    float _needVal = 0.f; ///< the value the bar moves towards

    static void Declare(Declaration<UIProgress>& d);

    static UIProgress* Instance() { return SceneInstance<UIProgress>::Get(); }

    void Show() override;
    void UpdateProg(float val) { _needVal = val; }

    void OnCreate() override { SceneInstance<UIProgress>::Set(*this); }
    void OnLateFrame() override;
};

} // namespace kb
