/*
 * Requests a desktop core context through SDL and later checks that the current one, made by SDL
 * or EGL, is new enough to draw with.
 */
#include "engine/renderer/gl_api.h"

#include <SDL.h>
#include <epoxy/egl.h>

#include <fmt/format.h>

namespace kb {

const char* const kGlContextName = "OpenGL 3.3 core";

void RequestGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
}

std::string GlContextProblem() {
    // A window's context (SDL) or an offscreen one (EGL, no display).
    if (!SDL_GL_GetCurrentContext() && eglGetCurrentContext() == EGL_NO_CONTEXT)
        return "no current GL context (open a window first, or run headless)";
    // epoxy reports ten times the major version plus the minor: 4.6 is 46 and passes, 3.2 is 32
    // and is refused.
    if (epoxy_gl_version() < 33)
        return fmt::format("OpenGL 3.3 is needed, the context offers {}.{}", epoxy_gl_version() / 10, epoxy_gl_version() % 10);
    return {};
}

} // namespace kb
