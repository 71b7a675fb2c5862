#pragma once
// Who drives a window run's frames. On the desktop a plain loop, held to
// the frame rate by the window's swap. In the browser the page's animation
// frames (requestAnimationFrame): the call hands the loop to the browser
// and never returns; the caller's stack, and so what `frame` uses, is kept.
#include <functional>

namespace kb {

/// Calls `frame` once per frame until it returns false.
void RunFrameLoop(std::function<bool()> frame);
/// Whether the loop should present and pace each frame itself (the window's
/// SwapBuffers); in the browser the page presents when the frame returns.
extern const bool kLoopPacesFrames;

} // namespace kb
