#pragma once
#include "engine/ui/ui_pointer_event.h"

namespace kb {

/// A behaviour that wants to know when the press that began on the element ended, wherever the pointer is.
class PointerUpHandler {
public:
    virtual ~PointerUpHandler() = default;
    virtual void OnPointerUp(const UiPointerEvent& event) = 0;
};

} // namespace kb
