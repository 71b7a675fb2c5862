#pragma once
#include "engine/ui/ui_pointer_event.h"

namespace kb {

/// A behaviour that wants to know when a press began and ended on the element.
class ClickHandler {
public:
    virtual ~ClickHandler() = default;
    virtual void OnPointerClick(const UiPointerEvent& event) = 0;
};

} // namespace kb
