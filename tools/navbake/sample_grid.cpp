// Writes the road-grid fixture as a triangle soup; the build bakes it with navbake through
// courier_bake_navmesh, which keeps that rule exercised on every build.
// usage: navbake_sample_grid BLOCKS OUTPUT.tris
#include "engine/navigation/grid_fixture.h"

#include <fmt/format.h>

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 3) {
        fmt::print(stderr, "usage: navbake_sample_grid BLOCKS OUTPUT.tris\n");
        return 2;
    }
    engine::RoadGridLayout layout;
    layout.blocksX = layout.blocksZ = std::atoi(argv[1]);
    if (layout.blocksX < 1 || layout.blocksX > 64) {
        fmt::print(stderr, "navbake_sample_grid: BLOCKS must be 1 to 64\n");
        return 2;
    }
    engine::RoadGrid grid(layout);
    std::string error;
    if (!grid.geometry().save(argv[2], &error)) {
        fmt::print(stderr, "navbake_sample_grid: {}\n", error);
        return 1;
    }
    return 0;
}
