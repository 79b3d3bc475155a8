#pragma once
// Shared pieces of the navigation tests: a temporary folder, whole-file read/write, and the
// small road grid (3 x 3 blocks plus a raised island nobody can drive to) baked once.
#include "engine/navigation/grid_fixture.h"
#include "engine/navigation/nav_builder.h"
#include "engine/navigation/nav_mesh.h"

#include "temp_files.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace engine::navtest {

using courier::test::readFile;
using courier::test::writeFile;

class TempDir : public courier::test::TempDir {
  public:
    TempDir() : courier::test::TempDir("courier-nav") {}
};

// The island: a 20 m square of road at this height, 40 m off the grid's low corner.
inline constexpr float kIslandHeight = 1.37f;
inline const glm::vec3 kIslandCentre{-50.0f, kIslandHeight, -50.0f};

struct SmallGrid {
    RoadGrid grid;
    NavMeshData data;

    static const SmallGrid& get() {
        static const SmallGrid g;
        return g;
    }

  private:
    SmallGrid() {
        NavGeometry& geo = grid.geometry();
        geo.addFloor(-60.0f, -60.0f, -40.0f, -40.0f, kIslandHeight, std::uint8_t(grid.roadArea()));
        std::string error;
        auto built = buildNavMesh(geo, NavBuildSettings{}, &error);
        if (!built) throw std::runtime_error("small grid bake failed: " + error);
        data = std::move(*built);
    }
};

inline NavMesh loadedSmallGrid() {
    NavMesh mesh;
    EXPECT_TRUE(mesh.loadData(SmallGrid::get().data));
    return mesh;
}

}  // namespace engine::navtest
