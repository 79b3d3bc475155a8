/*
 * Owns one GL program object and sets its uniforms by name. build must succeed before use, and use
 * must come before set, because glUniform calls write to the program in use and not to this
 * object's id. Each set goes through location, which asks the driver for a name once and then
 * answers from the map.
 */
#pragma once
// A linked GLSL program with its uniform locations looked up once by name.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include <string>
#include <unordered_map>

namespace engine::gl {

class Program {
  public:
    Program() = default;
    ~Program();
    // Copying would leave two objects deleting the same GL program.
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Compiles and links; on failure logs the driver's message and returns false.
    bool build(const std::string& name, const std::string& vertex, const std::string& fragment,
               const std::string& defines = "");
    void use() const { glUseProgram(id_); }
    GLuint id() const { return id_; }
    bool valid() const { return id_ != 0; }

    GLint location(const char* name);
    void set(const char* name, int v) { glUniform1i(location(name), v); }
    void set(const char* name, float v) { glUniform1f(location(name), v); }
    void set(const char* name, const glm::vec2& v) { glUniform2fv(location(name), 1, &v[0]); }
    void set(const char* name, const glm::vec3& v) { glUniform3fv(location(name), 1, &v[0]); }
    void set(const char* name, const glm::vec4& v) { glUniform4fv(location(name), 1, &v[0]); }
    void set(const char* name, const glm::mat3& m) {
        // glm stores matrices column by column, as GL expects, so no transpose is asked for.
        glUniformMatrix3fv(location(name), 1, GL_FALSE, &m[0][0]);
    }
    void set(const char* name, const glm::mat4& m) {
        glUniformMatrix4fv(location(name), 1, GL_FALSE, &m[0][0]);
    }

  private:
    GLuint id_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace engine::gl
