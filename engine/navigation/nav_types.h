#pragma once
// Values shared by the navigation builder, the baked file and the runtime queries.
#include <glm/vec3.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// Bit i selects area index i. Detour keeps 16 polygon flag bits, so at most 16 areas exist;
// higher bits select nothing. -1 (every bit) stands for "all areas".
using NavAreaMask = std::uint32_t;
inline constexpr NavAreaMask kNavAllAreas = 0xFFFFFFFFu;
inline constexpr int kNavMaxAreas = 16;

inline constexpr NavAreaMask navAreaBit(int index) {
    return index >= 0 && index < kNavMaxAreas ? NavAreaMask(1) << index : 0;
}

// One named area; its index is its position in the area table. The cost multiplies the length
// travelled inside the area when routes are chosen (1 = plain distance).
struct NavArea {
    std::string name;
    float cost = 1.0f;

    bool operator==(const NavArea&) const = default;
};

using NavAreaTable = std::vector<NavArea>;

struct NavHit {
    glm::vec3 position{0.0f};  // on the mesh surface
    float distance = 0.0f;     // straight-line distance from the queried point
    int areaIndex = -1;
    std::uint32_t polygon = 0;  // the one `position` lies on, on the mesh that answered
};

enum class NavPathStatus { Complete, Partial, Invalid };

// Corners of the straight route: the first is the start position on the mesh, the last is the
// end position (Complete) or the reachable point closest to it (Partial). Invalid has none.
// `polygons` is the corridor the corners run through, first to last, for NavMesh::surfaceOnPath
// on the mesh that found it.
struct NavPath {
    NavPathStatus status = NavPathStatus::Invalid;
    std::vector<glm::vec3> corners;
    std::vector<std::uint32_t> polygons;

    bool found() const { return status != NavPathStatus::Invalid; }
    float length() const;
};

const char* navPathStatusName(NavPathStatus status);

// Where NavMesh::surfaceOnPath is along a path's corridor, with the outline of the polygon it
// found the last point on and the surface triangle that held it, so the next point along the
// path is most often answered from that triangle alone. A cursor belongs to one mesh and one
// corridor: start a fresh one for another.
struct NavPathCursor {
    static constexpr int kMaxVertices = 6;
    std::size_t index = 0;      // in the corridor
    std::uint32_t polygon = 0;  // whose outline is kept; 0: none
    int vertexCount = 0;
    float outline[kMaxVertices * 3] = {};
    float edgeSlack[kMaxVertices] = {};  // how far off each edge still counts as on it, scaled
    int lastTriangle = -1;               // of the polygon's surface triangles; -1: none yet
    float triangle[9] = {};              // its corners
};

}  // namespace engine
