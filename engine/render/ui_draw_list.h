#pragma once
// What the UI hands the renderer each frame: triangles in window pixels (origin top-left,
// y down), batched by texture, drawn in order over the 3D scene.
#include <glm/glm.hpp>

#include <vector>

#include "engine/render/texture.h"

namespace engine {

struct UiVertex {
    glm::vec2 position;  // window pixels
    glm::vec2 uv;
    glm::vec4 color;  // straight alpha
};

struct UiBatch {
    TexturePtr texture;              // null: plain colour; Alpha8: coverage (text), colour from the vertices
    std::vector<UiVertex> vertices;  // three per triangle
    // Optional scissor in window pixels (x, y, width, height); zero width means none.
    glm::ivec4 clip{0, 0, 0, 0};
};

struct UiDrawList {
    std::vector<UiBatch> batches;
    void clear() { batches.clear(); }
};

}  // namespace engine
