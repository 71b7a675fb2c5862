#pragma once
#include "engine/ui/ui_pointer_event.h"

namespace kb {

/// A behaviour that wants to know when a drag of the element ended with the release.
class EndDragHandler {
public:
    virtual ~EndDragHandler() = default;
    virtual void OnEndDrag(const UiPointerEvent& event) = 0;
};

} // namespace kb
