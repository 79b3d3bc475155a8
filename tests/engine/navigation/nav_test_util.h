#pragma once
// Shared pieces of the navigation tests: a temporary folder, whole-file read/write, and the
// small road grid (3 x 3 blocks plus a raised island nobody can drive to) baked once.
#include "engine/navigation/grid_fixture.h"
#include "engine/navigation/nav_builder.h"
#include "engine/navigation/nav_mesh.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

namespace engine::navtest {

class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "courier-nav-XXXXXX").string();
        if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void writeFile(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << bytes;
}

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
