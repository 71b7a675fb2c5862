#pragma once
// The root of a screen-space interface. The canvas object is placed over
// the whole screen: centred on it, scaled so that its reference resolution
// fits the screen, and sized to the screen in its own units. Its
// descendants are laid out inside it and drawn in hierarchy order (parents
// before children, siblings in order), so the last child is on top. Root
// canvases are drawn by ascending sort order; a canvas below another canvas
// is only a plain rectangle of it.
//
// Scale: s = 2^lerp(log2(screen w / reference w), log2(screen h / reference h), match),
// so match 0 fits the width, 1 the height, and values between blend the two
// in log space (a screen twice as wide and half as tall keeps scale 1 at 0.5).
// World units of the canvas's descendants are screen pixels.
#include "engine/core/behaviour.h"
#include "engine/math/rotation.h"

namespace kb {

class Canvas final : public Behaviour {
public:
    static constexpr const char* kTypeName = "Canvas";

    Vec2 referenceResolution{1080.f, 1920.f};   ///< scene; canvas units
    float matchWidthOrHeight = 0.5f;            ///< scene; 0 fits the width, 1 the height
    int sortOrder = 0;                          ///< scene; higher root canvases are drawn later

    /// Screen pixels per canvas unit for this screen; 1 when a size is not positive.
    static float ScaleFor(Vec2 screenSize, Vec2 referenceResolution, float match);

    float ScaleFactor() const { return scale_; }
    /// Places the canvas over a screen of `screenSize` pixels. A reference
    /// resolution that is not positive gets scale 1 and one error line.
    void Fit(Vec2 screenSize);
    /// No canvas above this one.
    bool IsRoot() const;

    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    static void Declare(Declaration<Canvas>& d);

private:
    float scale_ = 1.f;
    bool reportedBadReference_ = false;
};

} // namespace kb
