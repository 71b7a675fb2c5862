#pragma once
// GLSL sources of the GL renderer, without their version line (kGlslPrologue,
// for GLSL 3.30 or GLSL ES 3.00). Each program is a vertex and a
// fragment string; fragment shaders that need fog get kFogFunctions
// spliced in after the version line by the renderer.
namespace kb {

extern const char* const kFogFunctions;

extern const char* const kSurfaceVertexShader;
extern const char* const kSurfaceLookFunctions;
extern const char* const kLitFragmentShader;
extern const char* const kUnlitFragmentShader;

extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;

extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

extern const char* const kParticleVertexShader;
extern const char* const kParticleFragmentShader;

extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;

} // namespace kb
