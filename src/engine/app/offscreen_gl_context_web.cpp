#include "engine/app/offscreen_gl_context.h"

#include "engine/core/log.h"

namespace kb {

// The page's canvas is its only GL context: a browser has no display-less one.
std::unique_ptr<OffscreenGlContext> OffscreenGlContext::Create() {
    Log::Error("offscreen GL: the browser build draws only into its page (screenshots come from the browser)");
    return nullptr;
}

OffscreenGlContext::~OffscreenGlContext() = default;

} // namespace kb
