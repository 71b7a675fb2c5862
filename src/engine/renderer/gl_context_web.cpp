/*
 * Requests an OpenGL ES 3.0 context through SDL and later checks by its version string that the
 * browser gave one.
 */
#include "engine/renderer/gl_api.h"

#include <SDL.h>

#include <string_view>

namespace kb {

const char* const kGlContextName = "WebGL 2";

void RequestGlContext() {
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
}

std::string GlContextProblem() {
    if (!SDL_GL_GetCurrentContext()) return "no current WebGL context (open the window first)";
    // glGetString may return null, so the pointer is tested before the prefix is compared, and the
    // message then says "none".
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    // WebGL 2 reports itself as "OpenGL ES 3.0 (WebGL 2.0 ...)".
    if (!version || !std::string_view(version).starts_with("OpenGL ES 3"))
        return std::string("WebGL 2 (OpenGL ES 3.0) is needed, the browser offers ") + (version ? version : "none");
    return {};
}

} // namespace kb
