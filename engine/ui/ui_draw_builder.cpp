/*
 * Appends triangles to the draw list in call order, which is also the order they overlap in. Only
 * the last batch is compared, so textures A, B, A under one clip give three batches and nothing
 * moves ahead of what was added before it.
 */
#include "engine/ui/ui_draw_builder.h"

namespace engine {

UiBatch& UiDrawBuilder::batchFor(const TexturePtr& texture) {
    if (list_.batches.empty() || list_.batches.back().texture != texture ||
        list_.batches.back().clip != clip_) {
        UiBatch b;
        b.texture = texture;
        b.clip = clip_;
        list_.batches.push_back(std::move(b));
    }
    return list_.batches.back();
}

void UiDrawBuilder::quad(const TexturePtr& texture, const glm::vec2 (&p)[4], const glm::vec2 (&uv)[4],
                         const glm::vec4& color) {
    auto& v = batchFor(texture).vertices;
    // Two triangles share the diagonal from corner 0 to corner 2.
    for (int i : {0, 1, 2, 0, 2, 3}) v.push_back(UiVertex{p[i], uv[i], color});
}

void UiDrawBuilder::rect(const TexturePtr& texture, glm::vec2 min, glm::vec2 max, glm::vec4 uv,
                         const glm::vec4& color) {
    const glm::vec2 p[4] = {{min.x, min.y}, {max.x, min.y}, {max.x, max.y}, {min.x, max.y}};
    // uv holds the min corner's coordinates in x, y and the max corner's in z, w.
    const glm::vec2 t[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
    quad(texture, p, t, color);
}

void UiDrawBuilder::triangle(const TexturePtr& texture, const UiVertex& a, const UiVertex& b,
                             const UiVertex& c) {
    auto& v = batchFor(texture).vertices;
    v.push_back(a);
    v.push_back(b);
    v.push_back(c);
}

}  // namespace engine
