#pragma once
// A polyline drawn as a strip of quads, rebuilt every frame: facing the camera (View) or lying
// across the object's forward axis (TransformZ, e.g. flat on a road when forward points up).
// Width and colour run from the start values to the end values along the line's length.
#include <glm/glm.hpp>

#include <vector>

#include "engine/render/renderer.h"

namespace engine {

enum class LineAlignment { View, TransformZ };
enum class LineTextureMode {
    Stretch,  // u runs 0..1 over the whole line
    Tile,     // u counts metres, so a texture repeats along it
};

class LineRenderer : public Renderer {
  public:
    LineRenderer();

    bool useWorldSpace = true;  // false: positions are in the object's local space
    bool loop = false;          // joins the last point back to the first
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    glm::vec4 startColor{1.0f};
    glm::vec4 endColor{1.0f};
    int numCornerVertices = 0;  // > 0 rounds the joins with this many extra vertices
    int numCapVertices = 0;     // > 0 rounds both ends
    LineTextureMode textureMode = LineTextureMode::Stretch;
    LineAlignment alignment = LineAlignment::View;

    int positionCount() const { return int(positions_.size()); }
    // Growing fills new points with the origin; shrinking drops the tail.
    void setPositionCount(int n);
    void setPosition(int i, const glm::vec3& p);
    glm::vec3 getPosition(int i) const;
    void setPositions(std::vector<glm::vec3> points);
    const std::vector<glm::vec3>& positions() const { return positions_; }
    void clear() { positions_.clear(); }

    // The strip as seen from cameraPosition, in world space.
    void buildMesh(const glm::vec3& cameraPosition, Mesh& out) const;
    Bounds worldBounds() const override;

    // Unlit, blended, white: used when the line has no material.
    // One per engine, made on first use.
    static MaterialPtr defaultMaterial(Engine& engine);

  private:
    std::vector<glm::vec3> positions_;
};

}  // namespace engine
