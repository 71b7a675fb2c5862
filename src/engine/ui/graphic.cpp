/*
 * Declares the scene fields shared by drawing elements and gives the owner a RectTransform on
 * creation if it has none.
 */
#include "engine/ui/graphic.h"

#include "engine/core/scene_object.h"
#include "engine/ui/rect_transform.h"

namespace kb {

void Graphic::Declare(Declaration<Graphic>& d) {
    d.Field("color", &Graphic::color, "RGBA, 0..1; default white")
        .Field("raycastTarget", &Graphic::raycastTarget, "catches the pointer; default true");
}

void Graphic::OnCreate() { RectTransform::Of(Owner()); }

} // namespace kb
