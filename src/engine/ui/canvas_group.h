#pragma once
// Fades a whole subtree of the interface: every graphic on this object and
// below it is drawn with its alpha multiplied by `alpha` (groups inside
// groups multiply). Clips animate it as the binding "CanvasGroup.alpha" to
// fade a panel in or out as one. It does not change what catches the pointer.
#include "engine/core/behaviour.h"

namespace kb {

class CanvasGroup final : public Behaviour {
public:
    static constexpr const char* kTypeName = "CanvasGroup";

    float alpha = 1.f;   ///< scene; 0 invisible .. 1 as drawn

    static void Declare(Declaration<CanvasGroup>& d);
};

} // namespace kb
