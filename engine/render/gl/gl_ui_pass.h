#pragma once
// The UI pass: the frame's UI draw list, its upload to one streamed buffer and its draw on top.
#include <epoxy/gl.h>
#include <glm/glm.hpp>

#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_resources.h"
#include "engine/render/render_system.h"
#include "engine/render/ui_draw_list.h"

namespace engine::gl {

class UiPass {
  public:
    UiPass(Resources& resources, RenderStats& stats) : resources_(resources), stats_(stats) {}
    UiPass(const UiPass&) = delete;
    UiPass& operator=(const UiPass&) = delete;

    // The program; with a current context.
    bool buildProgram();
    // The vertex array and its buffer; with a current context.
    void init();
    void release();

    void submit(const UiDrawList& list) { list_ = list; }
    const UiDrawList& list() const { return list_; }
    // Draws the list into `target`, which is `size` pixels.
    void draw(GLuint target, glm::ivec2 size);

  private:
    Resources& resources_;
    RenderStats& stats_;
    UiDrawList list_;
    Program program_;
    GLuint vao_ = 0, vbo_ = 0;
    size_t capacity_ = 0;  // bytes of the buffer
};

}  // namespace engine::gl
