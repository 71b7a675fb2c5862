#pragma once
// Frame routines: C++20 coroutines owned by a behaviour.
//
//   Routine Blink() { for (;;) { Toggle(); co_await Seconds{0.25f}; } }
//   void OnStart() override { StartRoutine(Blink()); }
//
// A routine is created suspended; StartRoutine runs its first pass inline.
// It can wait for the next frame, for seconds of game (scaled) time, or for
// the next physics step. It ends for good when its behaviour's object is
// deactivated or destroyed: its coroutine frame is destroyed and it is never
// resumed again.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace kb {

class RoutineScheduler;

struct NextFrame {};
struct Seconds {
    float value = 0.f;
};
struct NextFixedStep {};

enum class RoutineWait : uint8_t { None, Frame, Seconds, FixedStep };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct WaitAwaiter {
        RoutineWait kind;
        float seconds;
        bool await_ready() const noexcept { return false; }
        void await_suspend(Handle h) const noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineScheduler* scheduler = nullptr;
        uint32_t slot = 0;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { std::terminate(); }

        WaitAwaiter await_transform(NextFrame) noexcept { return {RoutineWait::Frame, 0.f}; }
        WaitAwaiter await_transform(Seconds s) noexcept { return {RoutineWait::Seconds, s.value}; }
        WaitAwaiter await_transform(NextFixedStep) noexcept { return {RoutineWait::FixedStep, 0.f}; }
    };

    Routine() = default;
    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Routine() { Reset(); }

    /// Hands the coroutine to the scheduler.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Routine(Handle h) : handle_(h) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

} // namespace kb
