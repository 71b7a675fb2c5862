/*
 * Brings up EGL in a fixed order: display, desktop GL API, context, then making it current. Each
 * handle is stored once it is usable, so on an early return the destructor undoes only the steps
 * that were reached. On success the context is current on the calling thread.
 */
#include "engine/app/offscreen_gl_context.h"

#include "engine/core/log.h"

#include <epoxy/egl.h>

namespace kb {

std::unique_ptr<OffscreenGlContext> OffscreenGlContext::Create() {
    std::unique_ptr<OffscreenGlContext> c(new OffscreenGlContext());
    // This is a client extension, so it is queried without a display, before the platform call
    // that depends on it.
    if (!epoxy_has_egl_extension(EGL_NO_DISPLAY, "EGL_MESA_platform_surfaceless")) {
        Log::Error("offscreen GL: EGL has no surfaceless platform (Mesa's libegl-mesa0 is needed)");
        return nullptr;
    }
    EGLDisplay display = eglGetPlatformDisplayEXT(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0, minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        Log::Error("offscreen GL: cannot start EGL (error 0x{:x})", eglGetError());
        return nullptr;
    }
    c->display_ = display;
    // eglCreateContext makes a context for the thread's bound API, which is OpenGL ES by default.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        Log::Error("offscreen GL: EGL offers no desktop OpenGL (error 0x{:x})", eglGetError());
        return nullptr;
    }
    // No surface at all: the renderer's own framebuffer is the only target,
    // so the context needs no config either.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 3,
                                 EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    EGLContext context = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (context == EGL_NO_CONTEXT) {
        Log::Error("offscreen GL: no OpenGL 3.3 core context (error 0x{:x})", eglGetError());
        return nullptr;
    }
    c->context_ = context;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        Log::Error("offscreen GL: cannot make the context current (error 0x{:x})", eglGetError());
        return nullptr;
    }
    return c;
}

OffscreenGlContext::~OffscreenGlContext() {
    if (!display_) return;
    // Releasing comes first, because EGL defers the destruction of a context that is still
    // current.
    eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (context_) eglDestroyContext(display_, context_);
    eglTerminate(display_);
}

} // namespace kb
