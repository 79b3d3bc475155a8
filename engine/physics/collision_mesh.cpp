/*
 * Appends simple shapes to one triangle list. Each call takes the current vertex count as its base
 * and offsets its own indices by it, so earlier geometry keeps its numbering.
 */
#include "engine/physics/collision_mesh.h"

namespace engine {

void CollisionMesh::addBox(const glm::vec3& c, const glm::vec3& size) {
    const glm::vec3 h = size * 0.5f;
    const auto base = std::uint32_t(positions.size());
    // The bits of i choose the signs of x, y and z: corner 5 (binary 101) is +x, -y, +z. The face
    // table depends on this numbering.
    for (int i = 0; i < 8; ++i)
        positions.push_back(c + glm::vec3(i & 1 ? h.x : -h.x, i & 2 ? h.y : -h.y, i & 4 ? h.z : -h.z));
    // Two triangles per face, wound outwards.
    static const std::uint32_t faces[36] = {0, 2, 1, 1, 2, 3, 4, 5, 6, 5, 7, 6, 0, 1, 4, 1, 5, 4,
                                            2, 6, 3, 3, 6, 7, 0, 4, 2, 2, 4, 6, 1, 3, 5, 3, 7, 5};
    for (std::uint32_t i : faces) indices.push_back(base + i);
}

void CollisionMesh::addQuad(const glm::vec3& c, float sizeX, float sizeZ) {
    const auto base = std::uint32_t(positions.size());
    const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
    positions.push_back(c + glm::vec3(-hx, 0, -hz));
    positions.push_back(c + glm::vec3(hx, 0, -hz));
    positions.push_back(c + glm::vec3(-hx, 0, hz));
    positions.push_back(c + glm::vec3(hx, 0, hz));
    for (std::uint32_t i : {0u, 2u, 1u, 1u, 2u, 3u}) indices.push_back(base + i);
}

}  // namespace engine
