#pragma once
// Who drives a run's frames. On the desktop a plain loop, held to the frame
// rate by the window's swap in a window run. In the browser the page's
// animation frames (requestAnimationFrame): the call hands the loop to the
// browser and never returns; the caller's stack, and so what `frame` uses,
// is kept. When the run ends there the page is told (Module.gameEnded).
#include <functional>

namespace kb {

/// Calls `frame` once per frame until it returns false.
void RunFrameLoop(std::function<bool()> frame);
/// The same, as fast as the frames go (a headless run). In the browser a few
/// milliseconds of frames in each animation frame, so the page stays live.
void RunFramesUnpaced(std::function<bool()> frame);
/// Whether the loop should present and pace each frame itself (the window's
/// SwapBuffers); in the browser the page presents when the frame returns.
extern const bool kLoopPacesFrames;

} // namespace kb
