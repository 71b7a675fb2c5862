#include "engine/core/delayed_calls.h"

#include "engine/core/behaviour.h"
#include "engine/core/time.h"

#include <algorithm>

namespace kb {

void DelayedCalls::Add(Behaviour& target, const MethodInfo& method, double due) {
    calls_.push_back(Call{Ref<Behaviour>(&target), &method, due, nextSequence_++});
}

void DelayedCalls::RunDue(double now) {
    due_.clear();
    // Partition keeps both halves in their original order.
    auto split = std::stable_partition(calls_.begin(), calls_.end(), [now](const Call& c) { return c.due > now + kTimeEpsilon; });
    due_.assign(std::make_move_iterator(split), std::make_move_iterator(calls_.end()));
    calls_.erase(split, calls_.end());
    std::stable_sort(due_.begin(), due_.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (const Call& c : due_)
        if (Behaviour* b = c.target.Get()) c.method->call(*b);
}

} // namespace kb
