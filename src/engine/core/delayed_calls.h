#pragma once
// Calls of a behaviour's declared methods after a delay of game time
// (Invoke). Pending calls are never cancelled; a call whose behaviour has
// been destroyed is dropped. Calls fire in order of due time, then in the
// order they were made.
#include "engine/core/handle.h"

#include <cstdint>
#include <vector>

namespace kb {

class Behaviour;
struct MethodInfo;

class DelayedCalls {
public:
    void Add(Behaviour& target, const MethodInfo& method, double due);
    /// Runs the calls due at `now` that were made before this pass began.
    void RunDue(double now);
    size_t PendingCount() const { return calls_.size(); }

private:
    struct Call {
        Ref<Behaviour> target;
        const MethodInfo* method;
        double due;
        uint64_t sequence;
    };
    std::vector<Call> calls_;
    std::vector<Call> due_;
    uint64_t nextSequence_ = 0;
};

} // namespace kb
