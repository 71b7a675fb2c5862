/*
 * Fits a root canvas to the screen so that an interface laid out in reference units fills it.
 * Enabling adds the canvas to the scene's UiSystem, when there is one, and then Fit takes a scale
 * from ScaleFor and writes it to the transform and rectangle; disabling removes it again. Fit
 * leaves a nested canvas untouched.
 */
#include "engine/ui/canvas.h"

#include "engine/core/log.h"
#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cmath>

namespace kb {

void Canvas::Declare(Declaration<Canvas>& d) {
    d.Field("referenceResolution", &Canvas::referenceResolution, "the screen the interface is made for, canvas units; default (1080, 1920)")
        .Range(1, 1e5)
        .Field("matchWidthOrHeight", &Canvas::matchWidthOrHeight, "0 fits the reference width to the screen, 1 its height; default 0.5")
        .Range(0, 1)
        .Field("sortOrder", &Canvas::sortOrder, "root canvases draw in ascending order; default 0")
        .Range(-32768, 32767);
}

float Canvas::ScaleFor(Vec2 screenSize, Vec2 referenceResolution, float match) {
    // The negated comparisons also catch NaN, which fails any greater-than test; the logarithms
    // below need positive ratios.
    if (!(referenceResolution.x > 0.f && referenceResolution.y > 0.f) || !(screenSize.x > 0.f && screenSize.y > 0.f)) return 1.f;
    const float t = std::clamp(match, 0.f, 1.f);
    // Blending logarithms lets opposite ratios cancel: twice the width and half the height at
    // match 0.5 give 1 and -1, so the scale is 1, where a plain average would give 1.25.
    const float logW = std::log2(screenSize.x / referenceResolution.x);
    const float logH = std::log2(screenSize.y / referenceResolution.y);
    return std::exp2(logW + (logH - logW) * t);
}

bool Canvas::IsRoot() const {
    const Transform* parent = GetTransform().Parent();
    // Searching from the parent keeps this canvas itself out of the result.
    return !parent || !parent->Owner().GetBehaviourInParent<Canvas>();
}

void Canvas::Fit(Vec2 screenSize) {
    if (!IsRoot()) return;
    const bool validReference = referenceResolution.x > 0.f && referenceResolution.y > 0.f;
    if (!validReference && !reportedBadReference_)
        Log::Error("{}: canvas reference resolution {}x{} is not positive; drawing at scale 1", Owner().Name(), referenceResolution.x,
                   referenceResolution.y);
    // Remembering the state logs one error per spell of bad values; a valid resolution arms the
    // message again.
    reportedBadReference_ = !validReference;
    const float s = ScaleFor(screenSize, referenceResolution, matchWidthOrHeight);
    scale_ = s;
    Transform& t = GetTransform();
    // Only changes are written, so a steady canvas does not look moved.
    if (t.LocalScale() != Vec3(s, s, 1.f)) t.SetLocalScale(Vec3(s, s, 1.f));
    if (t.Rotation() != Identity()) t.SetRotation(Identity());
    // Together with the centred pivot and anchors set below, this lays the rectangle exactly over
    // the screen: 1080x1920 is centred at (540, 960).
    const Vec3 centre(screenSize * 0.5f, 0.f);
    if (t.Position() != centre) t.SetPosition(centre);
    RectTransform& rect = RectTransform::Of(Owner());
    if (rect.Pivot() != Vec2(0.5f)) rect.SetPivot(Vec2(0.5f));
    if (rect.AnchorMin() != Vec2(0.5f) || rect.AnchorMax() != Vec2(0.5f)) rect.SetAnchors(Vec2(0.5f), Vec2(0.5f));
    // The transform's scale multiplies this size, so dividing first makes it cover the screen:
    // 2160 pixels at scale 2 are 1080 units.
    if (rect.SizeDelta() != screenSize / s) rect.SetSizeDelta(screenSize / s);
}

void Canvas::OnCreate() { RectTransform::Of(Owner()); }

void Canvas::OnEnable() {
    UiSystem* ui = UiSystem::Of(GetScene());
    if (ui) ui->AddCanvas(*this);
    // Without a UiSystem the reference resolution stands in for the screen, which gives scale 1.
    Fit(ui ? ui->ScreenSize() : referenceResolution);
}

void Canvas::OnDisable() {
    if (UiSystem* ui = UiSystem::Of(GetScene())) ui->RemoveCanvas(*this);
}

} // namespace kb
