#pragma once
// Triangle geometry on the CPU side. A GL renderer uploads it on first use and again whenever
// version() changes; dynamic meshes (a ribbon rebuilt every frame, skid marks) keep their GPU
// buffers and stream into them instead of reallocating.
#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

struct Bounds {
    glm::vec3 center{0.0f};
    glm::vec3 extents{0.0f};  // half sizes
    glm::vec3 min() const { return center - extents; }
    glm::vec3 max() const { return center + extents; }
    static Bounds fromMinMax(const glm::vec3& lo, const glm::vec3& hi) {
        return {(lo + hi) * 0.5f, (hi - lo) * 0.5f};
    }
};

class Mesh {
  public:
    // Front faces wind so that cross(b - a, c - a) points out of the surface.
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // optional; computed by recalculateNormals()
    std::vector<glm::vec2> uvs;      // optional
    std::vector<glm::vec4> colors;   // optional vertex colours, straight alpha; white when absent
    std::vector<uint32_t> indices;   // three per triangle
    // Index ranges drawn with a renderer's materials in turn; empty means one range of all
    // indices. Materials beyond the last range draw the last range again (an overlay pass).
    struct SubMesh {
        uint32_t firstIndex = 0;
        uint32_t indexCount = 0;
    };
    std::vector<SubMesh> submeshes;

    // Updated often: the renderer streams the data instead of treating it as fixed.
    bool dynamic = false;
    // Fixed geometry that nothing but a renderer reads (the city): once uploaded, the renderer
    // drops the arrays and keeps its GPU copy for as long as the mesh lives. Counts, ranges and
    // bounds stay; refilling the arrays and calling markChanged() makes it an ordinary mesh again.
    bool releaseAfterUpload = false;
    // Drops the arrays' storage, keeping the counts (see releaseAfterUpload).
    void releaseArrays();
    bool released() const { return released_; }

    // Call after changing the arrays, so the GPU copy and the bounds are refreshed.
    void markChanged();
    uint64_t version() const { return version_; }

    // Computed from the positions on markChanged() unless fixed with setBounds().
    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& b);
    void recalculateBounds();
    // Smooth normals from the triangles (area weighted).
    void recalculateNormals();

    size_t vertexCount() const { return released_ ? releasedVertices_ : positions.size(); }
    size_t indexCount() const { return released_ ? releasedIndices_ : indices.size(); }
    size_t triangleCount() const { return indexCount() / 3; }
    void clear();
    // The range material i draws.
    SubMesh submeshFor(size_t materialIndex) const;

    // Appends another mesh transformed by m (for merging static geometry).
    void append(const Mesh& other, const glm::mat4& m = glm::mat4(1.0f));

  private:
    Bounds bounds_;
    bool fixedBounds_ = false;
    bool released_ = false;
    size_t releasedVertices_ = 0, releasedIndices_ = 0;
    uint64_t version_ = 1;
};

using MeshPtr = std::shared_ptr<Mesh>;

}  // namespace engine
