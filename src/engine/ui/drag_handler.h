#pragma once
#include "engine/ui/ui_pointer_event.h"

namespace kb {

/// A behaviour that wants to know when the pointer moved during a press that began on the element, once it has travelled past the drag threshold.
class DragHandler {
public:
    virtual ~DragHandler() = default;
    virtual void OnDrag(const UiPointerEvent& event) = 0;
};

} // namespace kb
