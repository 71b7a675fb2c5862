/*
 * Turns a target rate into due times and sleeps until each one, through a replaceable clock.
 */
#include "engine/app/frame_pacer.h"

#include <thread>

namespace kb {

FramePacer::TimeSource FramePacer::TimeSource::Real() {
    return {[] { return Clock::now(); }, [](Clock::duration wait) { std::this_thread::sleep_for(wait); }};
}

void FramePacer::SetTargetFrameRate(int fps) {
    fps_ = fps > 0 ? fps : 0;
    period_ = fps_ > 0 ? std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps_)) : Clock::duration{0};
    started_ = false;
}

FramePacer::Clock::duration FramePacer::NextWait(Clock::time_point now) {
    if (fps_ <= 0) return Clock::duration{0};
    // At 50 fps the period is 20 ms. With a frame due at 100, arriving at 110 waits 0 and keeps
    // 120 as the next; arriving at 121 restarts, due at 141.
    if (!started_ || now - next_ > period_) {
        started_ = true;
        next_ = now + period_;
        return Clock::duration{0};
    }
    Clock::duration wait = next_ > now ? next_ - now : Clock::duration{0};
    next_ += period_;
    return wait;
}

void FramePacer::Wait() {
    Clock::duration wait = NextWait(time_.now());
    if (wait > Clock::duration{0}) time_.sleep(wait);
}

} // namespace kb
