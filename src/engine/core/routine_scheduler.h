#pragma once
// Owns every running routine and resumes them at their points of the frame.
// Slots are reused; the waiting lists keep the order in which routines began
// to wait, so a run is repeatable. A steady frame allocates nothing.
#include "engine/core/handle.h"
#include "engine/core/routine.h"

#include <vector>

namespace kb {

class Behaviour;
struct Time;

class RoutineScheduler {
public:
    explicit RoutineScheduler(const Time& time) : time_(time) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    /// Runs the routine's first pass now. Returns false if it was empty.
    bool Start(Behaviour& owner, Routine routine);
    /// Ends every routine of `owner` for good (a running one ends at its next wait).
    void EndAll(const Behaviour& owner);

    /// Resumes routines waiting for the physics step that just ran.
    void ResumeFixedStep();
    /// Resumes routines whose frame or seconds wait has ended.
    void ResumeFrame();

    /// Routines started and not yet ended.
    size_t RunningCount() const;

    // Called from the awaiter.
    void Wait(uint32_t slot, RoutineWait kind, float seconds);

private:
    struct Slot {
        Routine::Handle handle;
        const Behaviour* owner = nullptr;
        Ref<Behaviour> ownerRef;
        RoutineWait wait = RoutineWait::None;
        int64_t readyFrame = 0;
        double wakeTime = 0.0;
        bool running = false;
        bool ended = false;
    };

    void Resume(uint32_t slot);
    void Finish(Slot& s);
    void Free(uint32_t slot);
    void ResumeList(std::vector<uint32_t>& list, std::vector<uint32_t>& keep, bool fixed);

    const Time& time_;
    std::vector<Slot> slots_;
    std::vector<uint32_t> free_;
    std::vector<uint32_t> frameWaiters_, fixedWaiters_, scratch_, keep_;
};

} // namespace kb
