#pragma once
// Draws a mesh with its materials at the object's transform.
#include "engine/render/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  public:
    MeshRenderer() = default;
    MeshRenderer(MeshPtr m, MaterialPtr material) : mesh(std::move(m)) {
        setSharedMaterial(std::move(material));
    }

    MeshPtr mesh;

    Bounds worldBounds() const override;
};

// World-space box around a local box moved by m.
Bounds transformBounds(const Bounds& local, const glm::mat4& m);

}  // namespace engine
