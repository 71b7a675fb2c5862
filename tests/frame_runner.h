#pragma once
// Frames of a fixed length for the test contexts: a context says how one
// frame runs, the runner counts them, so "Frames(n)" and "Seconds(s)" mean
// the same in every test.
#include <cmath>

namespace kb::test {

class FrameRunner {
public:
    /// The frame length Frames(n) and Seconds use, in seconds.
    float FrameTime() const { return frameTime_; }
    void Frames(int n) { Frames(n, frameTime_); }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) RunFrame(dt);
    }
    /// Frames of the given (or the context's) length for `seconds` of game
    /// time, rounded to the nearest frame.
    void Seconds(float seconds) { Seconds(seconds, frameTime_); }
    void Seconds(float seconds, float dt) { Frames(int(std::lround(seconds / dt)), dt); }

protected:
    explicit FrameRunner(float frameTime) : frameTime_(frameTime) {}
    ~FrameRunner() = default;
    virtual void RunFrame(float dt) = 0;

private:
    float frameTime_;
};

} // namespace kb::test
