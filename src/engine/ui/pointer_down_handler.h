#pragma once
#include "engine/ui/ui_pointer_event.h"

namespace kb {

/// A behaviour that wants to know when the pointer went down on the element (or a child that does not handle it).
class PointerDownHandler {
public:
    virtual ~PointerDownHandler() = default;
    virtual void OnPointerDown(const UiPointerEvent& event) = 0;
};

} // namespace kb
