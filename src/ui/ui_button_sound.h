#pragma once
// The start screen's sound switch: its on picture shows while sound effects
// are on; a press flips the stored setting (the pause menu has the same
// switch).
#include "ui/ui_element.h"

namespace kb {

class UIButtonSound final : public UIElement {
public:
    static constexpr const char* kTypeName = "UIButtonSound";

    Ref<SceneObject> _soundOnImage; ///< scene: the switch's on picture

    static void Declare(Declaration<UIButtonSound>& d);

    void OnClickBtn();

    void OnStart() override { UpdateSound(); }
    void OnEnable() override { UpdateSound(); }

private:
    void UpdateSound();
};

} // namespace kb
