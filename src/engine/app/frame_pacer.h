#pragma once
// Holds a frame loop to a target rate when the display does not (vsync
// off, or a faster monitor). Frames are due on a fixed schedule, so the
// rate does not drift with sleep jitter; a loop that falls more than one
// frame behind starts a fresh schedule instead of rushing to catch up.
#include <chrono>
#include <functional>

namespace kb {

class FramePacer {
public:
    using Clock = std::chrono::steady_clock;
    /// Where the pacer reads the time and how it sleeps: the real clock,
    /// unless a test hands in its own.
    struct TimeSource {
        std::function<Clock::time_point()> now;
        std::function<void(Clock::duration)> sleep;
        static TimeSource Real();
    };

    explicit FramePacer(TimeSource time = TimeSource::Real()) : time_(std::move(time)) {}
    void SetTimeSource(TimeSource time) { time_ = std::move(time); }

    /// Frames per second; 0 or less means no limit.
    void SetTargetFrameRate(int fps);
    int TargetFrameRate() const { return fps_; }

    /// How long to wait, from `now`, until the next frame is due; advances
    /// the schedule by one frame.
    Clock::duration NextWait(Clock::time_point now);
    /// Sleeps until the next frame is due.
    void Wait();

private:
    TimeSource time_;
    int fps_ = 0;
    Clock::duration period_{0};
    Clock::time_point next_{};
    bool started_ = false;
};

} // namespace kb
