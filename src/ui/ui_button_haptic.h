#pragma once
// The haptics switch: its on picture shows while haptics are on. A press
// flips the stored setting; switching on confirms with a pulse, and so does
// the switch's first frame while haptics are on.
#include "ui/ui_element.h"

namespace kb {

class UIButtonHaptic final : public UIElement {
public:
    static constexpr const char* kTypeName = "UIButtonHaptic";

    Ref<SceneObject> _hapticOnImage; ///< scene: the switch's on picture

    static void Declare(Declaration<UIButtonHaptic>& d);

    void OnClickBtn();

    void OnStart() override { UpdateHaptic(); }

private:
    void UpdateHaptic();
};

} // namespace kb
