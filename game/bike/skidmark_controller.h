#pragma once
// Tyre marks on the road: a ring of mark sections shared by a bike's wheels, drawn as one dynamic
// mesh in world coordinates, one quad per pair of linked sections. When the ring wraps the oldest
// sections are overwritten, so the marks never need clearing and never grow.
#include <array>
#include <cstdint>
#include <vector>

#include <glm/glm.hpp>

#include "engine/core/behaviour.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace engine {
class MeshRenderer;
}  // namespace engine

// 8-bit RGBA, as the mark colours are stored.
struct SkidColour {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

class SkidmarkController : public engine::Behaviour {
  public:
    struct SkidMarkSection {
        glm::vec3 Pos{0.0f};
        glm::vec3 Normal{0.0f};
        glm::vec4 Tangent{0.0f};
        glm::vec3 Posl{0.0f};
        glm::vec3 Posr{0.0f};
        SkidColour Colour;
        int LastIndex = 0;
    };

    engine::MaterialPtr SkidmarkMaterial;
    float SkidmarkWidth = 0.5f;

    static constexpr int MaxSkidMarks = 2048;
    static constexpr float contact_Offset = 0.02f;
    static constexpr float MinDistance = 0.25f;
    static constexpr float MinDistanceSquare = MinDistance * MinDistance;
    static constexpr float MaxOpacity = 1.0f;
    // Farther than this from the previous section, a mark starts a new strip.
    static constexpr float BreakDistanceSquare = 0.625f;

  private:
    int markIndex = 0;
    std::vector<SkidMarkSection> skidmarks;
    engine::MeshPtr marksMesh;
    engine::Ref<engine::MeshRenderer> mr;
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec4> tangents;
    std::vector<SkidColour> colors;
    std::vector<glm::vec2> uvs;
    std::vector<int> triangles;
    bool meshUpdated = false;
    bool haveSetBounds = false;
    SkidColour black{0, 0, 0, 255};

  public:
    void onCreate() override;
    void onStart() override;
    // Uploads the marks added this frame, once, after every frame update has run.
    void onPostFrame() override;

    // Adds a mark point for one wheel and returns the index to pass back next time, or -1 when
    // nothing was laid (the wheel's strip is broken).
    int AddSkidMark(const glm::vec3& position, const glm::vec3& normal, float opacity, int lastIndex);
    int AddSkidMark(const glm::vec3& position, const glm::vec3& normal, SkidColour colour, int lastIndex);

    // ---- read-only views for tests and tools ----
    int nextIndex() const { return markIndex; }
    const SkidMarkSection& section(int i) const { return skidmarks[size_t(i)]; }
    const std::vector<int>& triangleIndices() const { return triangles; }
    const std::vector<glm::vec3>& markVertices() const { return vertices; }
    const engine::MeshPtr& mesh() const { return marksMesh; }
    bool pendingUpload() const { return meshUpdated; }
    // Copies the arrays into the mesh now (what the post-frame step does when marks changed).
    void uploadMesh();

  private:
    void UpdateSkidmarksMesh();
    void allocate();
};
