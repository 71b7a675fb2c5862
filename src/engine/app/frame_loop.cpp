#include "engine/app/frame_loop.h"

namespace kb {

const bool kLoopPacesFrames = true;

void RunFrameLoop(std::function<bool()> frame) {
    while (frame()) {
    }
}

} // namespace kb
