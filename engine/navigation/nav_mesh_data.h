#pragma once
// A baked navigation mesh as plain bytes: what the builder makes, the file holds and NavMesh
// loads.
//
// File form: the checksummed envelope of nav_binary.h with magic "CNAV", version 1, and the
// payload (little-endian)
//   f32 origin x, y, z; f32 tileWidth, tileHeight; u32 maxTiles, maxPolysPerTile
//   f32 cellSize, cellHeight, agentRadius, agentHeight, agentMaxClimb, agentMaxSlope, tileSize
//   u32 areaCount, then per area: u16 nameLength, name bytes, f32 cost
//   u32 tileCount, then per tile: u32 byteCount, Detour tile data (native byte order; Detour
//   refuses a tile of the other order by its magic)
#include "engine/navigation/nav_build_settings.h"
#include "engine/navigation/nav_types.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct NavMeshData {
    NavAreaTable areas;
    NavBuildSettings settings;  // the bake's settings, kept for reference
    glm::vec3 origin{0.0f};
    float tileWidth = 0.0f;
    float tileHeight = 0.0f;
    int maxTiles = 0;
    int maxPolysPerTile = 0;
    std::vector<std::vector<std::uint8_t>> tiles;

    bool save(const std::filesystem::path& path, std::string* error = nullptr) const;
    static std::optional<NavMeshData> load(const std::filesystem::path& path, std::string* error = nullptr);
};

}  // namespace engine
