/*
 * Declares alpha as a scene field with the range 0 to 1.
 */
#include "engine/ui/canvas_group.h"

namespace kb {

void CanvasGroup::Declare(Declaration<CanvasGroup>& d) {
    d.Field("alpha", &CanvasGroup::alpha, "multiplies the alpha of every graphic below; default 1")
        .Range(0, 1);
}

} // namespace kb
