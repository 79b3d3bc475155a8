#pragma once
// One submesh with its material and model matrix: what the scene and shadow passes draw.
#include <glm/glm.hpp>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine::gl {

struct DrawItem {
    MeshPtr mesh;
    Material* material;
    glm::mat4 model;
    Mesh::SubMesh range;
    int queue;
    int sortingOrder;
    float distance;
    bool receiveShadows;
    bool forceTwoSided;
};

}  // namespace engine::gl
