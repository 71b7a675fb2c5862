/*
 * Computes a UI element's size and place from its anchors, pivot and offsets, and writes the place
 * to the object's Transform. Sizes are worked out afresh up the parent chain at each query, while
 * positions live in the Transform and need LayOut to be current. LayOut also takes in moves made
 * from outside, telling them from its own writes by the transform's position version. Setters go
 * through Change, which lays out before and after the edit; the world-space queries lay out all
 * rectangle ancestors first.
 */
#include "engine/ui/rect_transform.h"

#include "engine/core/scene_object.h"

namespace kb {

RectTransform& RectTransform::Of(SceneObject& object) {
    if (RectTransform* rect = object.GetBehaviour<RectTransform>()) return *rect;
    return *object.AddBehaviour<RectTransform>();
}

void RectTransform::Declare(Declaration<RectTransform>& d) {
    d.Field("anchorMin", &RectTransform::anchorMin_, "lower-left anchor, fraction of the parent's rectangle; default (0.5, 0.5)")
        .Range(-10, 10)
        .Field("anchorMax", &RectTransform::anchorMax_, "upper-right anchor, fraction of the parent's rectangle; default (0.5, 0.5)")
        .Range(-10, 10)
        .Field("pivot", &RectTransform::pivot_, "the point the element is placed by, fraction of its own rectangle; default (0.5, 0.5)")
        .Range(-10, 10)
        .Field("anchoredPosition", &RectTransform::anchoredPosition_, "pivot relative to the anchor reference point, parent units; default (0, 0)")
        .Range(-1e5, 1e5)
        .Field("sizeDelta", &RectTransform::sizeDelta_, "size beyond the anchors' span of the parent, parent units; default (100, 100)")
        .Range(-1e5, 1e5);
}

const RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    return parent ? parent->Owner().GetBehaviour<RectTransform>() : nullptr;
}

RectTransform::ParentFrame RectTransform::CurrentParentFrame() const {
    const RectTransform* parent = ParentRect();
    return parent ? parent->AsParent() : ParentFrame{};
}

Vec2 RectTransform::AnchorReference(const ParentFrame& parent) const {
    // Positions are relative to the parent's pivot, so its lower-left corner is at minus size
    // times pivot. For a parent 200 wide with pivot 0.5, anchors 0 to 1 and an own pivot of 0.25
    // give -100 + 200 * 0.25 = -50.
    const Vec2 parentMin = -parent.size * parent.pivot;
    return parentMin + parent.size * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::LayOut(const ParentFrame& parent) const {
    Transform& t = GetTransform();
    const Transform* parentTransform = t.Parent();
    const Handle parentHandle = parentTransform ? parentTransform->Owner().GetHandle() : Handle{};
    const Vec2 reference = AnchorReference(parent);
    const Vec3 local = t.LocalPosition();

    // Moved from outside since the last layout (or posed before the first
    // one): that place becomes the anchored position. A never-posed
    // transform (a fresh object or copy) takes the anchored position instead.
    const bool moved = laidOut_ ? t.PositionVersion() != seenVersion_ : t.PositionVersion() != 0;
    bool placeIsCurrent = false;
    if (moved) {
        // An outside move is measured from the reference the element was last placed with, so a
        // parent resized meanwhile does not distort it: moved to 90 with an old reference of 80,
        // it gets 10, and a new reference of 100 puts it at 110. Under a new parent the old
        // reference means nothing, so the current one is used.
        const Vec2 base = laidOut_ && laidOutParent_ == parentHandle ? laidOutReference_ : reference;
        anchoredPosition_ = Vec2(local) - base;
        placeIsCurrent = base == reference;
    }
    const Vec2 want = reference + anchoredPosition_;
    // Skipping the write when the move was measured from the current reference keeps rounding in
    // the subtraction and addition from nudging the object.
    if (!placeIsCurrent && Vec2(local) != want) t.SetLocalPosition(Vec3(want, local.z));
    // Read after the write above, or the next layout would take this one's own change for an
    // outside move.
    seenVersion_ = t.PositionVersion();
    laidOutReference_ = reference;
    laidOutParent_ = parentHandle;
    laidOut_ = true;
}

void RectTransform::LayOutChain() const {
    // Ancestors go first, because a world position depends on every transform above it. The walk
    // ends at the first parent without a rectangle.
    if (const RectTransform* parent = ParentRect()) parent->LayOutChain();
    LayOut(CurrentParentFrame());
}

template <class F> void RectTransform::Change(F change) {
    // An outside move must be taken in before the edit. Otherwise the second layout would find it
    // and overwrite, for example, a position just given to SetAnchoredPosition.
    LayOut(CurrentParentFrame());
    change();
    LayOut(CurrentParentFrame());
}

Vec2 RectTransform::AnchoredPosition() const {
    LayOut(CurrentParentFrame());
    return anchoredPosition_;
}

void RectTransform::SetAnchorMin(Vec2 v) { Change([&] { anchorMin_ = v; }); }
void RectTransform::SetAnchorMax(Vec2 v) { Change([&] { anchorMax_ = v; }); }
void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Change([&] {
        anchorMin_ = min;
        anchorMax_ = max;
    });
}
void RectTransform::SetPivot(Vec2 v) { Change([&] { pivot_ = v; }); }
void RectTransform::SetAnchoredPosition(Vec2 v) { Change([&] { anchoredPosition_ = v; }); }
void RectTransform::SetSizeDelta(Vec2 v) { Change([&] { sizeDelta_ = v; }); }

Vec2 RectTransform::OffsetMin() const { return AnchoredPosition() - sizeDelta_ * pivot_; }
Vec2 RectTransform::OffsetMax() const { return AnchoredPosition() + sizeDelta_ * (Vec2(1.f) - pivot_); }

void RectTransform::SetOffsetMin(Vec2 v) {
    Change([&] {
        // With position 0, size delta 100 and pivot 0.5 the offsets are -50 and 50. Setting the
        // minimum to -30 gives a shift of 20, a size delta of 80 and a position of 10, so the
        // maximum stays at 50.
        const Vec2 shift = v - (anchoredPosition_ - sizeDelta_ * pivot_);
        sizeDelta_ -= shift;
        anchoredPosition_ += shift * (Vec2(1.f) - pivot_);
    });
}

void RectTransform::SetOffsetMax(Vec2 v) {
    Change([&] {
        const Vec2 shift = v - (anchoredPosition_ + sizeDelta_ * (Vec2(1.f) - pivot_));
        sizeDelta_ += shift;
        anchoredPosition_ += shift * pivot_;
    });
}

Vec2 RectTransform::Size() const { return SizeIn(CurrentParentFrame()); }

void RectTransform::SetSize(Vec2 size) {
    // The anchors' span already gives part of the size: with a parent 200 wide and anchors 0 to 1,
    // a width of 150 needs a size delta of -50.
    const Vec2 span = CurrentParentFrame().size * (anchorMax_ - anchorMin_);
    Change([&] { sizeDelta_ = size - span; });
}

std::array<Vec2, 4> RectTransform::WorldCorners() const {
    LayOutChain();
    const Vec2 size = Size();
    const Vec2 min = -size * pivot_;
    const Transform& t = GetTransform();
    auto world = [&](Vec2 p) { return Vec2(t.TransformPoint(Vec3(p, 0.f))); };
    return {world(min), world({min.x, min.y + size.y}), world(min + size), world({min.x + size.x, min.y})};
}

Vec2 RectTransform::WorldCentre() const {
    const auto c = WorldCorners();
    return (c[0] + c[2]) * 0.5f;
}

bool RectTransform::Contains(Vec2 screenPoint) const {
    LayOutChain();
    const Vec2 size = Size();
    const Vec2 min = -size * pivot_;
    // Testing in the element's own space makes the check hold for rotated and scaled elements too.
    // A rectangle with a negative size contains no point.
    const Vec2 p(GetTransform().InverseTransformPoint(Vec3(screenPoint, 0.f)));
    return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y;
}

} // namespace kb
