#pragma once
// A selectable button in a row. Selecting one deselects the other buttons of
// its group; a press that drags more than the row's scroll threshold
// scrolls the row instead and selects nothing. Selected buttons rest at
// 1.15 times their base scale, the others at their base scale. The row's
// owner calls Initialize on each button with the list of all of them.
#include "engine/core/behaviour.h"

#include <functional>
#include <string>
#include <vector>

namespace kb {

class Button;
class Image;
class SelectionGroupScrollRect;

class SelectionButton : public Behaviour {
public:
    static constexpr const char* kTypeName = "SelectionButton";

    int buttonIndex = 0;        ///< the button's place in its row (the owner's; not read here)
    bool isSelected = false;    ///< run time
    bool isSelectable = false;  ///< scene

    static void Declare(Declaration<SelectionButton>& d);

    virtual void Initialize(const std::vector<SelectionButton*>& selectionGroupButtons);
    void Select();
    void Deselect();
    /// The icon shows `iconSprite` (a sprite path).
    virtual void ApplyInfo(const std::string& iconSprite);
    void SetSelectionListener(std::function<void(int)> listener) { onSelected = std::move(listener); }

    void OnCreate() override;
    void OnFrame() override;
    void OnDestroy() override { onSelected = nullptr; }

protected:
    virtual void OnPressed();
    virtual void OnReleased();
    /// Deselects every other button of the group.
    virtual void OnSelected();
    virtual void OnDeselected() {}

    Ref<Image> _icon;                                ///< scene: the picture ApplyInfo changes
    Ref<SelectionGroupScrollRect> _groupScrollRect;  ///< scene: the row this button scrolls; may be none
    std::vector<Ref<SelectionButton>> _groupOtherButtons;
    Vec3 touchPivot{0.f};
    float baseScale = 1.f;
    std::function<void(int)> onSelected; ///< for derived buttons; never called here
    bool isPressing = false;
    bool isScrollingInitiated = false;

private:
    Ref<Button> Button_;
    Ref<Image> ButtonImage_;
};

} // namespace kb
