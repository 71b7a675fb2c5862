#pragma once
// Pointer reactions added to an element at run time: each listener is
// tied to one kind of event, and an event runs the listeners of its kind
// in the order they were added. A trigger handles only the kinds it has
// listeners for, so a trigger with press reactions does not take drags
// from an element above it.
#include "engine/core/behaviour.h"
#include "engine/ui/ui_pointer_event.h"

#include <functional>
#include <vector>

namespace kb {

class EventTrigger final : public Behaviour {
public:
    static constexpr const char* kTypeName = "EventTrigger";
    using Listener = std::function<void(const UiPointerEvent&)>;

    void AddListener(UiEventKind kind, Listener listener) { entries_.push_back({kind, std::move(listener)}); }
    void RemoveAllListeners() { entries_.clear(); }
    bool Handles(UiEventKind kind) const;
    /// Runs the listeners of the event's kind; listeners added meanwhile wait for the next event.
    void Fire(const UiPointerEvent& event);

private:
    struct Entry {
        UiEventKind kind;
        Listener listener;
    };
    std::vector<Entry> entries_;
};

} // namespace kb
