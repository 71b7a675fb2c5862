/*
 * Compiles and links GLSL programs and owns the resulting GL name. Build compiles both stages,
 * links them and takes over the new program only once everything has succeeded; on failure it logs
 * the driver's message and cleans up what it made.
 */
#include "engine/renderer/gl_program.h"

#include "engine/core/log.h"

#include <string>
#include <utility>
#include <vector>

namespace kb {

namespace {

// A shader's or a program's info log, read with that object's own pair of calls.
template <class GetIv, class GetLog> std::string InfoLog(GLuint object, GetIv getIv, GetLog getLog) {
    GLint length = 0;
    getIv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating zero. The buffer holds at least one zeroed
    // character, so an object without a log gives an empty string.
    std::vector<char> info(static_cast<std::size_t>(length > 1 ? length : 1));
    getLog(object, length, nullptr, info.data());
    return info.data();
}

// Returns 0 on failure, after logging; on success the caller owns the shader and must delete it.
GLuint Compile(const std::string& name, GLenum stage, const std::string& source) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("shader {} ({}): {}", name, stage == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   InfoLog(shader, glGetShaderiv, glGetShaderInfoLog));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

} // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

GlProgram::GlProgram(GlProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
    if (this != &other) {
        if (id_) glDeleteProgram(id_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

bool GlProgram::Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertexSource);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragmentSource);
    // Both stages are compiled before this test, so one attempt logs the errors of both. Whichever
    // stage did compile is deleted here.
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Attached shaders are only marked for deletion; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        Log::Error("shader {} (link): {}", name, InfoLog(program, glGetProgramiv, glGetProgramInfoLog));
        glDeleteProgram(program);
        return false;
    }
    // The old program is dropped only now, so a failed rebuild leaves the previous one usable.
    // Uniform locations must be looked up again after a rebuild.
    if (id_) glDeleteProgram(id_);
    id_ = program;
    return true;
}

} // namespace kb
