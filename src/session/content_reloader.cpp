/*
 * Spaces out the folder checks, so most frames only pay for a counter.
 */
#include "session/content_reloader.h"

namespace kb {

void ContentReloader::FrameEnd(Scene& scene) {
    if (++frames_ < kPollFrames) return;
    frames_ = 0;
    if (watcher_.Changed()) reload_(scene);
}

} // namespace kb
