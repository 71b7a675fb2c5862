#pragma once
// An OpenGL 3.3 core context with no window and no display server: EGL on
// Mesa's surfaceless platform. The renderer draws into its own screen image
// anyway, so a headless run can render and save screenshots through it.
#include <memory>

namespace kb {

class OffscreenGlContext {
public:
    /// Null, with one error line, when EGL or a GL 3.3 core context cannot be had.
    static std::unique_ptr<OffscreenGlContext> Create();
    ~OffscreenGlContext();
    OffscreenGlContext(const OffscreenGlContext&) = delete;
    OffscreenGlContext& operator=(const OffscreenGlContext&) = delete;

private:
    OffscreenGlContext() = default;

    [[maybe_unused]] void* display_ = nullptr;  // unused where the browser has no offscreen context
    [[maybe_unused]] void* context_ = nullptr;
};

} // namespace kb
