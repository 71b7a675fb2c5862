#pragma once
// A linked GLSL program. Compile and link errors go to the log with the
// driver's message; a failed program is not valid and must not be used.
#include "engine/renderer/gl_api.h"

#include <string>

namespace kb {

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;
    GlProgram(GlProgram&& other) noexcept;
    GlProgram& operator=(GlProgram&& other) noexcept;

    /// Builds from sources; `name` labels the log lines. False on failure.
    bool Build(const std::string& name, const std::string& vertexSource, const std::string& fragmentSource);
    bool Valid() const { return id_ != 0; }
    GLuint Id() const { return id_; }
    void Use() const { glUseProgram(id_); }
    /// -1 for a uniform the program does not use (setting it is then a no-op).
    GLint Location(const char* uniform) const { return glGetUniformLocation(id_, uniform); }

private:
    GLuint id_ = 0;
};

} // namespace kb
