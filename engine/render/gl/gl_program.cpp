/*
 * Compiles a vertex and a fragment shader, links them and remembers uniform locations. build
 * replaces the held program only after a successful link, so a failed rebuild leaves the earlier
 * program usable. GL calls need a current context, and that includes the one in the destructor.
 */
#include "engine/render/gl/gl_program.h"

#include <vector>

#include "engine/log/log.h"

namespace engine::gl {
namespace {

GLuint compile(GLenum type, const std::string& source, const std::string& name) {
    GLuint s = glCreateShader(type);
    const char* src = source.c_str();
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> text(size_t(std::max(len, 1)));
        glGetShaderInfoLog(s, len, nullptr, text.data());
        log::error("GlRenderSystem: shader '{}' ({}) does not compile: {}", name,
                   type == GL_VERTEX_SHADER ? "vertex" : "fragment", text.data());
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

Program::~Program() {
    if (id_) glDeleteProgram(id_);
}

bool Program::build(const std::string& name, const std::string& vertex, const std::string& fragment,
                    const std::string& defines) {
    // GLSL wants #version ahead of everything but comments and whitespace, so the header goes
    // first and the sources passed in must not carry their own.
    const std::string header = "#version 330 core\n" + defines + "\n";
    GLuint vs = compile(GL_VERTEX_SHADER, header + vertex, name);
    GLuint fs = compile(GL_FRAGMENT_SHADER, header + fragment, name);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Bound before linking, since the link fixes them. The same four indices in each program let
    // one vertex array serve different programs.
    glBindAttribLocation(p, 0, "aPosition");
    glBindAttribLocation(p, 1, "aNormal");
    glBindAttribLocation(p, 2, "aUv");
    glBindAttribLocation(p, 3, "aColor");
    glLinkProgram(p);
    // An attached shader is only marked for deletion here; GL frees it together with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> text(size_t(std::max(len, 1)));
        glGetProgramInfoLog(p, len, nullptr, text.data());
        log::error("GlRenderSystem: shader '{}' does not link: {}", name, text.data());
        glDeleteProgram(p);
        return false;
    }
    if (id_) glDeleteProgram(id_);
    id_ = p;
    // Locations belong to one linked program and mean nothing for the next.
    locations_.clear();
    return true;
}

GLint Program::location(const char* name) {
    auto it = locations_.find(name);
    if (it != locations_.end()) return it->second;
    GLint l = glGetUniformLocation(id_, name);
    // A name the program does not use is stored as -1, which glUniform calls silently ignore, so
    // it is not looked up again either.
    locations_.emplace(name, l);
    return l;
}

}  // namespace engine::gl
