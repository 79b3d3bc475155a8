// Route planning on the city-sized road grid (12 x 12 blocks, about 1.2 km a side): the
// longest route, the nearest-point sample the route ribbon takes per metre, and the bake.
#include "engine/navigation/grid_fixture.h"
#include "engine/navigation/nav_builder.h"
#include "engine/navigation/nav_mesh.h"

#include <benchmark/benchmark.h>

#include <stdexcept>

namespace {

struct City {
    engine::RoadGrid grid{engine::RoadGridLayout::city()};
    engine::NavMesh mesh;

    static City& get() {
        static City c;
        return c;
    }

  private:
    City() {
        if (!mesh.buildFromTriangles(grid.geometry())) throw std::runtime_error("city bake failed");
    }
};

// Corner to corner, the longest route in the grid; `range(0)` 1 restricts it to the roads.
void BM_NavPath(benchmark::State& state) {
    City& city = City::get();
    const int n = city.grid.layout().blocksX;
    const engine::NavAreaMask mask = state.range(0) ? city.mesh.areaMask("DriveAble") : engine::kNavAllAreas;
    const glm::vec3 from = city.grid.intersection(0, 0), to = city.grid.intersection(n, n);
    engine::NavPath path;
    for (auto _ : state) {
        city.mesh.findPath(from, to, mask, path);
        benchmark::DoNotOptimize(path.corners.data());
    }
    if (path.status != engine::NavPathStatus::Complete) state.SkipWithError("route not complete");
    state.counters["corners"] = double(path.corners.size());
    state.counters["metres"] = path.length();
    state.counters["searchNodes"] = city.mesh.lastSearchNodeCount();
}
BENCHMARK(BM_NavPath)->ArgName("roadsOnly")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One 5 m snap to the roads, at points spread along a road.
void BM_NavNearestPoint(benchmark::State& state) {
    City& city = City::get();
    const engine::NavAreaMask roads = city.mesh.areaMask("DriveAble");
    const glm::vec3 start = city.grid.intersection(3, 0);
    float along = 0.0f;
    int hits = 0;
    for (auto _ : state) {
        auto hit = city.mesh.nearestPoint(start + glm::vec3(1.3f, 0.5f, along), 5.0f, roads);
        hits += hit.has_value();
        along = along > 900.0f ? 0.0f : along + 1.0f;
        benchmark::DoNotOptimize(hit);
    }
    if (hits != int(state.iterations())) state.SkipWithError("a road point was missed");
}
BENCHMARK(BM_NavNearestPoint);

// Informational: the whole city bake (what navbake does at build time), on every core.
void BM_NavBake(benchmark::State& state) {
    engine::RoadGrid grid(engine::RoadGridLayout::city());
    engine::NavBuildStats stats;
    for (auto _ : state) {
        auto data = engine::buildNavMesh(grid.geometry(), {}, nullptr, &stats);
        if (!data) state.SkipWithError("bake failed");
        benchmark::DoNotOptimize(data);
    }
    state.counters["tiles"] = stats.tilesWithPolys;
    state.counters["polygons"] = stats.polygons;
    state.counters["KiB"] = double(stats.bytes) / 1024.0;
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
