#include "engine/app/frame_loop.h"

#include <emscripten.h>

#include <utility>

namespace kb {
namespace {

std::function<bool()> gFrame;

// The page keeps the last frames' times (Module.frameTimes, ms, inside the
// page's clock) and when the first one ended (Module.firstFrameAt, from the
// navigation's start): make web-bench reads them.
void OneFrame() {
    const double start = emscripten_get_now();
    const bool more = gFrame();
    EM_ASM({
        const times = Module.frameTimes || (Module.frameTimes = []);
        if (times.length === 600) times.shift();
        times.push($0);
        if (Module.firstFrameAt === undefined) Module.firstFrameAt = performance.now();
    }, emscripten_get_now() - start);
    if (!more) emscripten_cancel_main_loop();
}

} // namespace

const bool kLoopPacesFrames = false;

void RunFrameLoop(std::function<bool()> frame) {
    gFrame = std::move(frame);
    // 0: at the browser's animation-frame rate; 1: do not return to the caller.
    emscripten_set_main_loop(OneFrame, 0, 1);
}

} // namespace kb
