/*
 * Draws the submitted list of textured triangle batches over a target with blending. The batches
 * are packed one after another into a single vertex buffer, then drawn in list order with depth
 * testing off, so later batches cover earlier ones. Buffer and vertex array must exist, and the
 * program must be built, before the first draw.
 */
#include "engine/render/gl/gl_ui_pass.h"

#include "engine/render/gl/gl_shaders.h"

namespace engine::gl {

bool UiPass::buildProgram() {
    return program_.build("ui", shaders::kUiVertex, shaders::kUiFragment);
}

void UiPass::init() {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glEnableVertexAttribArray(0);
    // Each vertex is eight floats: two at byte 0, two at byte 8 and four at byte 16.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(2 * sizeof(float)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glBindVertexArray(0);
}

void UiPass::release() {
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
}

void UiPass::draw(GLuint target, glm::ivec2 size) {
    if (list_.batches.empty()) return;
    size_t total = 0;
    for (const UiBatch& b : list_.batches) total += b.vertices.size();
    if (total == 0) return;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, size.x, size.y);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so coverage adds up in the target: half over half gives 0.5 + 0.5
    // * 0.5 = 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const size_t bytes = total * sizeof(UiVertex);
    static_assert(sizeof(UiVertex) == 8 * sizeof(float), "UI vertices are streamed as they are");
    if (bytes > capacity_) {
        // Half as much again is reserved, so a list that grows slowly does not reallocate each
        // frame: 4000 bytes needed reserves 6000.
        capacity_ = bytes + bytes / 2;
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity_), nullptr, GL_STREAM_DRAW);
    }
    size_t offset = 0;
    for (const UiBatch& b : list_.batches) {
        glBufferSubData(GL_ARRAY_BUFFER, GLintptr(offset * sizeof(UiVertex)),
                        GLsizeiptr(b.vertices.size() * sizeof(UiVertex)), b.vertices.data());
        offset += b.vertices.size();
    }
    program_.use();
    program_.set("uScreen", glm::vec2(size));
    program_.set("uTex", 0);
    glActiveTexture(GL_TEXTURE0);
    offset = 0;
    for (const UiBatch& b : list_.batches) {
        // Only whole triangles are drawn, but the offset still passes every uploaded vertex: a
        // batch of 7 draws 6 and the next starts at 7.
        const size_t n = b.vertices.size() - b.vertices.size() % 3;
        if (n == 0) {
            offset += b.vertices.size();
            continue;
        }
        int mode = !b.texture ? 0 : (b.texture->format() == TextureFormat::Alpha8 ? 2 : 1);
        program_.set("uMode", mode);
        glBindTexture(GL_TEXTURE_2D, mode ? resources_.texture(b.texture) : resources_.whiteTexture());
        if (b.clip.z > 0 && b.clip.w > 0) {
            glEnable(GL_SCISSOR_TEST);
            // GL counts scissor rows from the bottom, the clip from the top: y 50 and height 100
            // in a 600 pixel target start at row 450.
            glScissor(b.clip.x, size.y - (b.clip.y + b.clip.w), b.clip.z, b.clip.w);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glDrawArrays(GL_TRIANGLES, GLint(offset), GLsizei(n));
        ++stats_.drawCalls;
        offset += b.vertices.size();
    }
    // A scissor left on would also limit later clears.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace engine::gl
