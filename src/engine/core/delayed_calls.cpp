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
    // Split in place, both halves in their original order (the standard
    // library's stable algorithms would allocate a buffer every frame).
    size_t kept = 0;
    for (size_t i = 0; i < calls_.size(); ++i) {
        if (calls_[i].due > now + kTimeEpsilon) {
            if (kept != i) calls_[kept] = calls_[i];
            ++kept;
        } else {
            due_.push_back(calls_[i]);
        }
    }
    calls_.erase(calls_.begin() + std::ptrdiff_t(kept), calls_.end());
    // Sequences are unique, so this order is total: no stable sort needed.
    std::sort(due_.begin(), due_.end(), [](const Call& a, const Call& b) {
        return a.due != b.due ? a.due < b.due : a.sequence < b.sequence;
    });
    for (const Call& c : due_)
        if (Behaviour* b = c.target.Get()) c.method->call(*b);
}

} // namespace kb
