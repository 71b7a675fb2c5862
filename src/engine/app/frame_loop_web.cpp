#include "engine/app/frame_loop.h"

#include <emscripten.h>

#include <utility>

namespace kb {
namespace {

std::function<bool()> gFrame;
// A headless run plays frames for this long in each of the page's animation frames.
constexpr double kSliceMs = 12.0;

// One frame, timed: the page keeps the frames' times (Module.frameTimes[i]
// for frame i + 1, ms, inside the page's clock; the first ten minutes' worth)
// and when the first one ended (Module.firstFrameAt, from the navigation's
// start): make web-bench reads them.
bool TimedFrame() {
    const double start = emscripten_get_now();
    const bool more = gFrame();
    EM_ASM({
        const times = Module.frameTimes || (Module.frameTimes = []);
        if (times.length < 36000) times.push($0);
        if (Module.firstFrameAt === undefined) Module.firstFrameAt = performance.now();
    }, emscripten_get_now() - start);
    return more;
}

// The run is over: the loop stops and the page says so.
void End() {
    emscripten_cancel_main_loop();
    gFrame = nullptr;
    EM_ASM({ if (Module.gameEnded) Module.gameEnded(); });
}

void OneFrame() {
    if (!TimedFrame()) End();
}

void Slice() {
    const double until = emscripten_get_now() + kSliceMs;
    do {
        if (!TimedFrame()) return End();
    } while (emscripten_get_now() < until);
}

void Start(std::function<bool()> frame, void (*callback)()) {
    gFrame = std::move(frame);
    // 0: at the browser's animation-frame rate; 1: do not return to the caller.
    emscripten_set_main_loop(callback, 0, 1);
}

} // namespace

const bool kLoopPacesFrames = false;

void RunFrameLoop(std::function<bool()> frame) { Start(std::move(frame), OneFrame); }

void RunFramesUnpaced(std::function<bool()> frame) { Start(std::move(frame), Slice); }

} // namespace kb
