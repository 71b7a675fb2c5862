#pragma once
// The rectangle of a UI element, laid out against its parent's rectangle.
//
// Layout model. Anchors (min, max) are fractions of the parent's rectangle;
// the element's size is the anchors' span of the parent plus `sizeDelta`,
// and its pivot (a fraction of its own rectangle) sits `anchoredPosition`
// away from the anchor reference point, the point between the two anchor
// corners picked by the pivot. Corner offsets are the same state seen from
// the corners: `offsetMin` is the lower-left corner relative to the lower-left
// anchor, `offsetMax` the upper-right corner relative to the upper-right one.
//
// The object's Transform carries the result: its local x and y are the
// pivot's position relative to the parent's pivot, so world positions of UI
// objects are screen pixels and other code may read and move them as any
// object. The rectangle keeps the two in step: when the transform was moved
// from outside (a copy placed at the pointer, a coin flown by the game), the
// next layout takes the new place as the anchored position; otherwise the
// anchored position wins, so an element stays anchored when its parent's
// size changes. Every query below sees the current layout; the UI system
// lays out all elements at the start of the frame and again before drawing.
#include "engine/core/behaviour.h"
#include "engine/math/rotation.h"

#include <array>

namespace kb {

class RectTransform final : public Behaviour {
public:
    static constexpr const char* kTypeName = "RectTransform";

    /// The rectangle on `object`, added when it has none.
    static RectTransform& Of(SceneObject& object);

    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    Vec2 AnchoredPosition() const;
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetAnchors(Vec2 min, Vec2 max);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);

    Vec2 OffsetMin() const;
    Vec2 OffsetMax() const;
    /// Moves one corner, keeping the other where it is.
    void SetOffsetMin(Vec2 v);
    void SetOffsetMax(Vec2 v);

    /// Width and height in the element's own units (canvas units for a
    /// canvas child at scale 1).
    Vec2 Size() const;
    float Width() const { return Size().x; }
    float Height() const { return Size().y; }
    /// Changes sizeDelta so that the size becomes `size` with the current anchors.
    void SetSize(Vec2 size);

    /// Corners in screen pixels: bottom left, top left, top right, bottom right.
    std::array<Vec2, 4> WorldCorners() const;
    Vec2 WorldCentre() const;
    /// The screen point is inside the rectangle (edges included).
    bool Contains(Vec2 screenPoint) const;

    /// The parent's rectangle as a child sees it: its size and pivot in the
    /// parent's units. A parent without a rectangle counts as a point.
    struct ParentFrame {
        Vec2 size{0.f};
        Vec2 pivot{0.5f};
    };
    /// Lays out this element against `parent` (which must be current).
    void LayOut(const ParentFrame& parent) const;
    /// Lays out this element and its ancestors from the top.
    void LayOutChain() const;
    /// The size this element has inside `parent`.
    Vec2 SizeIn(const ParentFrame& parent) const { return parent.size * (anchorMax_ - anchorMin_) + sizeDelta_; }
    ParentFrame AsParent() const { return {Size(), pivot_}; }

    static void Declare(Declaration<RectTransform>& d);

private:
    const RectTransform* ParentRect() const;
    ParentFrame CurrentParentFrame() const;
    Vec2 AnchorReference(const ParentFrame& parent) const;
    /// Takes an outside move of the transform into the anchored position.
    void Adopt(const ParentFrame& parent) const;
    /// Changes a field and places the transform again.
    template <class F> void Change(F change);

    Vec2 anchorMin_{0.5f};
    Vec2 anchorMax_{0.5f};
    Vec2 pivot_{0.5f};
    Vec2 sizeDelta_{100.f};
    // The layout's memory (mutable: layouts run from const queries).
    mutable Vec2 anchoredPosition_{0.f};
    mutable Vec2 laidOutReference_{0.f};   ///< the anchor reference of the last layout
    mutable Handle laidOutParent_;         ///< the parent object of the last layout
    mutable uint32_t seenVersion_ = 0;     ///< the transform's position version after the last layout
    mutable bool laidOut_ = false;
};

} // namespace kb
