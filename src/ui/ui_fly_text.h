#pragma once
// A text that flies up and fades ("FlyText" on its animator) when Play is
// called; showing its panel hides the text until the next Play.
#include "engine/core/scene_instance.h"
#include "ui/ui_element.h"

namespace kb {

class Animator;

class UIFlyText final : public UIElement {
public:
    static constexpr const char* kTypeName = "UIFlyText";

    Ref<Animator> _animator; ///< scene: on the object that carries the flying text

    static void Declare(Declaration<UIFlyText>& d);

    static UIFlyText* Instance() { return SceneInstance<UIFlyText>::Get(); }

    void Show() override;
    /// Shows the text and plays "FlyText" from its start.
    void Play();

    void OnCreate() override { SceneInstance<UIFlyText>::Set(*this); }
};

} // namespace kb
