#pragma once
// Base of the elements that draw: a colour, whether the element catches
// the pointer, and a tint that a controlling behaviour (a button's state)
// multiplies in without touching the scene's colour.
#include "engine/core/behaviour.h"
#include "engine/renderer/color.h"
#include "engine/ui/ui_geometry.h"

namespace kb {

class UiDrawList;
class UiSystem;

class Graphic : public Behaviour {
public:
    static constexpr const char* kTypeName = "Graphic";

    Color color{1.f};            ///< scene; RGBA
    bool raycastTarget = true;   ///< scene; the pointer stops here and events go to this element

    Color Tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    /// What is drawn: the colour times the tint.
    Color DrawColor() const { return color * tint_; }

    /// Adds this element's quads for its laid-out rectangle.
    virtual void Build(UiDrawList& list, const UiGeometry& geometry, UiSystem& ui) = 0;

    void OnCreate() override;

    static void Declare(Declaration<Graphic>& d);

private:
    Color tint_{1.f};
};

} // namespace kb
