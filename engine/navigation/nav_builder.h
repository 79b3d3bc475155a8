#pragma once
// Bakes a navigation mesh from a triangle soup with Recast and Detour.
//
// The mesh is tiled: the world is cut into square tiles (NavBuildSettings::tileSize) that are
// voxelised independently. A 1.2 km city at 0.25 m cells would be a 4800 x 4800 voxel field as
// one tile, and Detour caps a tile at 65535 vertices; tiles keep the memory of a bake bounded,
// stay well under that cap, and bake in parallel. Tiles are independent, so the result is the
// same for any thread count.
#include "engine/navigation/nav_build_settings.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_data.h"

#include <optional>
#include <string>

namespace engine {

struct NavBuildStats {
    int tilesX = 0;
    int tilesZ = 0;
    int tilesWithPolys = 0;
    int polygons = 0;
    std::size_t bytes = 0;
};

// Returns nullopt with `error` set when the soup is invalid, the settings are out of range,
// a tile is too large, or nothing in the soup is walkable.
std::optional<NavMeshData> buildNavMesh(const NavGeometry& geometry, const NavBuildSettings& settings = {},
                                        std::string* error = nullptr, NavBuildStats* stats = nullptr);

}  // namespace engine
