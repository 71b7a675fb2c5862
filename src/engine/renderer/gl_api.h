#pragma once
// The GL the renderer draws through: OpenGL 3.3 core (through epoxy) on the
// desktop, OpenGL ES 3.0 (WebGL 2) in the browser. The renderer uses only
// what both offer, so one source serves the two.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

namespace kb {

/// The first line of every shader: the GLSL version of the context, and in
/// OpenGL ES the precisions GLSL 3.30 takes for granted.
inline constexpr const char* kGlslPrologue =
#ifdef __EMSCRIPTEN__
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\n";
#else
    "#version 330 core\n";
#endif

/// Whether the renderer asks for GL errors after each frame. In a browser
/// glGetError waits for the GPU process to have run every command before it:
/// once a frame it would make the page's frame wait for the whole draw.
inline constexpr bool kGlErrorEachFrame =
#ifdef __EMSCRIPTEN__
    false;
#else
    true;
#endif

/// The context asked for, for messages: "OpenGL 3.3 core" or "WebGL 2".
extern const char* const kGlContextName;
/// Asks SDL for that context (version, profile, buffers) before a window opens.
void RequestGlContext();
/// Why the current context cannot be drawn with, or nothing when it can.
std::string GlContextProblem();

} // namespace kb
