#pragma once
// Triangle geometry for MeshCollider, shared between colliders: the world builds one bounding
// volume tree per mesh and reuses it for every collider (at any scale) that shows it.
#include <cstdint>
#include <memory>
#include <vector>

#include <glm/glm.hpp>

namespace engine {

struct CollisionMesh {
    std::vector<glm::vec3> positions;
    std::vector<std::uint32_t> indices;  // three per triangle

    size_t triangleCount() const { return indices.size() / 3; }
    // Appends an axis-aligned box (12 triangles) — handy for scenery built from blocks.
    void addBox(const glm::vec3& center, const glm::vec3& size);
    // Appends a flat rectangle at height y, facing up.
    void addQuad(const glm::vec3& center, float sizeX, float sizeZ);
};

using CollisionMeshPtr = std::shared_ptr<const CollisionMesh>;

}  // namespace engine
