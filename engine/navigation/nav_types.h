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

// Where NavMesh::surfaceOnPath is along a path's corridor: the polygon it found the last point
// on, read in place from the mesh, and the surface triangle that held that point, kept ready to
// test the next one, so the next point along the path is most often answered from that triangle
// alone and otherwise from its neighbours. A cursor belongs to one mesh and one corridor, and
// holds only while that mesh stays loaded as it is: start a fresh one for another. Its fields
// are NavMesh's to read and write.
struct NavPathCursor {
    // A surface triangle as its test takes it: a point's offset across the ground from the first
    // corner gives the weights of the third and second corners times `area`, u and v; the point
    // is on the triangle when both are at least 0 and their sum at most `area`.
    struct Triangle {
        float x = 0.0f, y = 0.0f, z = 0.0f;
        float ux = 0.0f, uz = 0.0f, vx = 0.0f, vz = 0.0f;
        float area = -1.0f;                // negative: a triangle with no area, which holds nothing
        float riseU = 0.0f, riseV = 0.0f;  // height gained along the third and second corners
    };

    std::size_t index = 0;      // in the corridor
    std::uint32_t polygon = 0;  // 0: none
    // The polygon's surface triangles (three corners and the edge flags each); corners below
    // `cornerCount` are the polygon's own (`corners` into `vertices`), the rest `detail`'s.
    const std::uint8_t* triangles = nullptr;
    int triangleCount = 0;
    const std::uint16_t* corners = nullptr;
    int cornerCount = 0;
    const float* vertices = nullptr;
    const float* detail = nullptr;
    int current = -1;  // the triangle that held the last point; -1: none
    Triangle triangle;
};

}  // namespace engine
