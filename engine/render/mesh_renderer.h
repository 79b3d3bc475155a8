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
    // The object never moves and its mesh never changes (the city): its shadow is drawn into a
    // map kept between frames. Moving it anyway is still drawn right, at the cost of redrawing
    // that map on every frame it moves.
    bool isStatic = false;

    Bounds worldBounds() const override;
};

// World-space box around a local box moved by m.
Bounds transformBounds(const Bounds& local, const glm::mat4& m);

}  // namespace engine
