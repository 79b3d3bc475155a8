#pragma once
// Tyre marks on the road: a ring of mark sections shared by a bike's wheels, drawn as one dynamic
// mesh in world coordinates, one quad per pair of linked sections. When the ring wraps the oldest
// sections are overwritten, so the marks never need clearing and never grow. A new section writes
// its quad straight into the mesh: a frame's upload is only the mesh's change notice, never a copy
// of the whole ring.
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
    bool meshUpdated = false;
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
    // The mark mesh's arrays (empty before the first mark or frame).
    const std::vector<uint32_t>& triangleIndices() const;
    const std::vector<glm::vec3>& markVertices() const;
    const engine::MeshPtr& mesh() const { return marksMesh; }
    bool pendingUpload() const { return meshUpdated; }
    // Tells the renderer the mesh changed (what the post-frame step does when marks changed).
    void uploadMesh();

  private:
    void UpdateSkidmarksMesh();
    void allocate();
};
