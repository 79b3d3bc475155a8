#pragma once
// The input of a navigation bake: a triangle soup where every triangle carries an area index
// into the area table, or kNavObstacle for geometry that blocks but is never walked on
// (walls, roofs). Triangle winding does not matter; a triangle is walkable when its slope is
// within the bake's limit.
//
// File form ("triangle soup", written by content generators, read by navbake): the checksummed
// envelope of nav_binary.h with magic "CTRI", version 1, and the payload
//   u32 areaCount, then per area: u16 nameLength, name bytes, f32 cost
//   u32 vertexCount, then per vertex: f32 x, y, z (metres, Y up)
//   u32 triangleCount, then per triangle: u32 a, b, c (vertex indices), u8 area
// all little-endian.
#include "engine/navigation/nav_types.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

inline constexpr std::uint8_t kNavObstacle = 255;

class NavGeometry {
  public:
    NavAreaTable areas;
    std::vector<glm::vec3> vertices;
    std::vector<std::array<std::uint32_t, 3>> triangles;
    std::vector<std::uint8_t> triangleAreas;  // one per triangle

    // Adds an area and returns its index; an existing name returns the existing index.
    int addArea(std::string_view name, float cost = 1.0f);
    int areaIndex(std::string_view name) const;

    void addTriangle(glm::vec3 a, glm::vec3 b, glm::vec3 c, std::uint8_t area);
    // A quad as two triangles a-b-c and a-c-d.
    void addQuad(glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, std::uint8_t area);
    // A level rectangle at height y spanning [minX, maxX] x [minZ, maxZ].
    void addFloor(float minX, float minZ, float maxX, float maxZ, float y, std::uint8_t area);
    // An axis-aligned box (top and four sides; no bottom).
    void addBox(glm::vec3 min, glm::vec3 max, std::uint8_t area);

    std::size_t triangleCount() const { return triangles.size(); }
    // Empty when the soup can be baked, else what is wrong with it (index or area out of range...).
    std::string validate() const;

    bool save(const std::filesystem::path& path, std::string* error = nullptr) const;
    static std::optional<NavGeometry> load(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace engine
