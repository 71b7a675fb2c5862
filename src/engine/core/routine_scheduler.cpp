#include "engine/core/routine_scheduler.h"

#include "engine/core/behaviour.h"
#include "engine/core/time.h"

namespace kb {

void Routine::WaitAwaiter::await_suspend(Handle h) const noexcept {
    h.promise().scheduler->Wait(h.promise().slot, kind, seconds);
}

RoutineScheduler::~RoutineScheduler() {
    for (Slot& s : slots_)
        if (s.handle) s.handle.destroy();
}

bool RoutineScheduler::Start(Behaviour& owner, Routine routine) {
    Routine::Handle h = routine.Release();
    if (!h) return false;
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    slots_[slot] = Slot{h, &owner, Ref<Behaviour>(&owner)};
    h.promise().scheduler = this;
    h.promise().slot = slot;
    owner.routineCount_++;
    Resume(slot);
    return true;
}

void RoutineScheduler::Wait(uint32_t slot, RoutineWait kind, float seconds) {
    Slot& s = slots_[slot];
    s.wait = kind;
    // A wait always lasts at least until the next frame's resume point.
    s.readyFrame = time_.frameCount + 1;
    s.wakeTime = time_.time + seconds;
    if (kind == RoutineWait::FixedStep) {
        s.readyFrame = 0;
        fixedWaiters_.push_back(slot);
    } else {
        frameWaiters_.push_back(slot);
    }
}

void RoutineScheduler::Resume(uint32_t slot) {
    {
        Slot& s = slots_[slot];
        s.wait = RoutineWait::None;
        s.running = true;
        Routine::Handle h = s.handle;
        h.resume();
    }
    // The slot vector may have grown during the pass: look it up again.
    Slot& s = slots_[slot];
    s.running = false;
    if (s.handle.done()) Free(slot);
    else if (s.ended) Finish(s); // still on a waiting list, which frees the slot

}

void RoutineScheduler::Finish(Slot& s) {
    if (s.handle) s.handle.destroy();
    s.handle = {};
    if (Behaviour* owner = s.ownerRef.Get()) owner->routineCount_--;
    s.ownerRef = nullptr;
    s.owner = nullptr;
}

void RoutineScheduler::Free(uint32_t slot) {
    Finish(slots_[slot]);
    slots_[slot] = Slot{};
    free_.push_back(slot);
}

void RoutineScheduler::EndAll(const Behaviour& owner) {
    for (Slot& s : slots_) {
        if (s.owner != &owner || s.ended) continue;
        s.ended = true;
        // A running routine is in the middle of its pass and is freed when
        // the pass returns. A waiting one's frame goes now, so its locals die
        // with the deactivation; its slot is freed when its waiting list is
        // next walked, so no list ever names a reused slot.
        if (!s.running) Finish(s);
    }
}

void RoutineScheduler::ResumeList(std::vector<uint32_t>& list, std::vector<uint32_t>& keep, bool fixed) {
    // Routines that wait again during this pass go onto `list` anew; they
    // are not resumed twice in one pass because they are past its end.
    scratch_.swap(list);
    list.clear();
    keep.clear();
    for (uint32_t slot : scratch_) {
        Slot& s = slots_[slot];
        if (s.ended) {
            Free(slot);
            continue;
        }
        bool ready = fixed ? s.wait == RoutineWait::FixedStep
                           : (s.wait == RoutineWait::Frame || s.wait == RoutineWait::Seconds) &&
                                 time_.frameCount >= s.readyFrame && time_.time + kTimeEpsilon >= s.wakeTime;
        if (ready) Resume(slot);
        else keep.push_back(slot);
    }
    // Waiters that were not ready keep their place ahead of new ones.
    keep.insert(keep.end(), list.begin(), list.end());
    list.swap(keep);
    scratch_.clear();
}

size_t RoutineScheduler::RunningCount() const {
    size_t n = 0;
    for (const Slot& s : slots_) n += s.handle && !s.ended;
    return n;
}

void RoutineScheduler::ResumeFixedStep() { ResumeList(fixedWaiters_, keep_, true); }

void RoutineScheduler::ResumeFrame() { ResumeList(frameWaiters_, keep_, false); }

} // namespace kb
