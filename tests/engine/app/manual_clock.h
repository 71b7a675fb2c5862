#pragma once
// A clock for the frame pacer that only moves when told to: a sleep moves it
// by exactly the time asked for, and every sleep is recorded.
#include "engine/app/frame_pacer.h"

#include <chrono>
#include <vector>

namespace kb::test {

class ManualClock {
public:
    using Clock = FramePacer::Clock;

    FramePacer::TimeSource Source() {
        return {[this] { return now_; }, [this](Clock::duration wait) {
                    sleeps_.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(wait));
                    now_ += wait;
                }};
    }
    void Advance(Clock::duration d) { now_ += d; }
    Clock::duration Elapsed() const { return now_ - Clock::time_point{}; }
    const std::vector<std::chrono::milliseconds>& Sleeps() const { return sleeps_; }

private:
    Clock::time_point now_{};
    std::vector<std::chrono::milliseconds> sleeps_;
};

} // namespace kb::test
