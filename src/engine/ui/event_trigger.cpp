#include "engine/ui/event_trigger.h"

#include <algorithm>

namespace kb {

bool EventTrigger::Handles(UiEventKind kind) const {
    return std::any_of(entries_.begin(), entries_.end(), [kind](const Entry& e) { return e.kind == kind; });
}

void EventTrigger::Fire(const UiPointerEvent& event) {
    const size_t n = entries_.size();
    for (size_t i = 0; i < n && i < entries_.size(); ++i) {
        if (entries_[i].kind != event.kind) continue;
        // A copy: the listener may clear the trigger while it runs.
        const Listener listener = entries_[i].listener;
        listener(event);
    }
}

} // namespace kb
