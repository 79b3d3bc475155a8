/*
 * Gives a mesh's box in world space, or a box of no size at the object when there is no mesh.
 */
#include "engine/render/mesh_renderer.h"

#include <cmath>

#include "engine/core/transform.h"

namespace engine {

Bounds transformBounds(const Bounds& local, const glm::mat4& m) {
    glm::vec3 c(m * glm::vec4(local.center, 1.0f));
    glm::vec3 e(0.0f);
    // Absolute values add up each axis's largest reach: extents (1, 1, 0) turned 45 degrees about
    // z become about (1.41, 1.41, 0).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::fabs(m[j][i]) * local.extents[j];
    return {c, e};
}

Bounds MeshRenderer::worldBounds() const {
    if (!mesh) return {transform().position(), glm::vec3(0.0f)};
    return transformBounds(mesh->bounds(), transform().localToWorld());
}

}  // namespace engine
