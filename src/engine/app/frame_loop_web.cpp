#include "engine/app/frame_loop.h"

#include <emscripten.h>

#include <utility>

namespace kb {
namespace {

std::function<bool()> gFrame;

void OneFrame() {
    if (!gFrame()) emscripten_cancel_main_loop();
}

} // namespace

const bool kLoopPacesFrames = false;

void RunFrameLoop(std::function<bool()> frame) {
    gFrame = std::move(frame);
    // 0: at the browser's animation-frame rate; 1: do not return to the caller.
    emscripten_set_main_loop(OneFrame, 0, 1);
}

} // namespace kb
