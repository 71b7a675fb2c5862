#pragma once
// Base of every screen and button of the interface: something the UI
// manager shows and hides. Derived elements refresh or animate in Show and
// call the base Show from it.
#include "engine/core/behaviour.h"
#include "engine/core/scene_object.h"

namespace kb {

class UIElement : public Behaviour {
public:
    static constexpr const char* kTypeName = "UIElement";

    virtual void Show() { Owner().SetActive(true); }
    virtual void Hide() { Owner().SetActive(false); }
};

} // namespace kb
