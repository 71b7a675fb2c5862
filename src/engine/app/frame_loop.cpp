/*
 * Calls the frame function in a blocking loop until it first returns false.
 */
#include "engine/app/frame_loop.h"

#include <utility>

namespace kb {

const bool kLoopPacesFrames = true;

void RunFrameLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

void RunFramesUnpaced(std::function<bool()> frame) { RunFrameLoop(std::move(frame)); }

} // namespace kb
