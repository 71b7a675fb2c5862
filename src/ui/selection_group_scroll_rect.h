#pragma once
// The scroll logic of a row of selection buttons: while a scroll lasts the
// row follows the pointer sideways, clamped so that the row's edges never
// come inside the window's (the lower border lines up the right edges, the
// upper the left ones). A press on the row outside its buttons scrolls at
// once; a press on a button scrolls once it has travelled further than
// `scrollThreshold` (SelectionButton), from where the pointer is then.
#include "engine/core/behaviour.h"

namespace kb {

class RectTransform;
class Transform;

class SelectionGroupScrollRect final : public Behaviour {
public:
    static constexpr const char* kTypeName = "SelectionGroupScrollRect";

    Ref<RectTransform> content;   ///< scene: the row of buttons, moved sideways
    Ref<RectTransform> viewport;  ///< scene: the visible window over the row
    float scrollThreshold = 0.f;  ///< scene: pixels of travel before a press on a button scrolls
    bool isScrolling = false;     ///< run time

    static void Declare(Declaration<SelectionGroupScrollRect>& d);

    /// Once (later calls do nothing): the row's offsets, its borders and its pointer reactions.
    void Initialize();
    void StartScrolling();
    void StopScrolling() { isScrolling = false; }

    /// Scrolls the row, within its borders, so that `child` (one of its
    /// buttons) stands at least `margin` pixels inside the window.
    void ScrollToShow(const Transform& child, float margin);
    /// Whether the row reaches past the window's left or right edge.
    bool MoreLeft() const;
    bool MoreRight() const;

    float MinScrollCoordX() const { return minScrollCoordX; }
    float MaxScrollCoordX() const { return maxScrollCoordX; }
    bool IsInitialized() const { return isInitialized; }

    void OnFrame() override;

private:
    float Clamped(float x) const;

    Vec2 touchPivot{0.f};
    float scrollPivotCoordX = 0.f;
    float minScrollCoordX = 0.f;
    float maxScrollCoordX = 0.f;
    bool isInitialized = false;
};

} // namespace kb
