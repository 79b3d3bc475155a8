#pragma once
// The city's static geometry as a few meshes: the city is cut into square tiles (for culling),
// and each tile is one mesh with one index range per material it uses.
#include "content/city/city_plan.h"
#include "engine/render/mesh.h"

#include <vector>

namespace courier::content {

enum class CitySurface { Asphalt, Markings, Paving, Grass, Facade0, Facade1, Facade2, Plain, Count };

struct CityTileMesh {
    int tx = 0, tz = 0;
    engine::MeshPtr mesh;               // world coordinates
    std::vector<CitySurface> surfaces;  // the material of each submesh, in order
};

// Tiles per side of the city. Finer tiles let culling and the draw distance drop more of what
// is out of sight (a software rasteriser shades every vertex of a drawn range, seen or not) and
// sort nearer to far; coarser ones take fewer draws. Of 4, 6 and 8, six drew the play scene
// quickest at the low and medium levels on a software rasteriser.
inline constexpr int kCityTilesPerSide = 6;

std::vector<CityTileMesh> buildCityMeshes(const CityPlan& plan, int tilesPerSide = kCityTilesPerSide);
// The same tiles with the same surfaces and bounds but no vertices, for a run that draws nothing:
// the vertex data is the city's largest allocation and only a renderer reads it.
std::vector<CityTileMesh> buildCityTileOutlines(const CityPlan& plan, int tilesPerSide = kCityTilesPerSide);

}  // namespace courier::content
