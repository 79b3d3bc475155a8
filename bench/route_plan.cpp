// The route to the next mission point on the baked city mesh: our whole re-plan (both snaps, the
// path, the ribbon rebuilt 100 m ahead with its road projection and width check) next to
// Detour's own nearest-polygon, path and straight-path queries for the same endpoints.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include "content/city/city_builder.h"
#include "content/city/city_nav_file.h"
#include "content/missions/mission_places.h"
#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/navigation/nav_mesh_data.h"
#include "game/navigation/bike_navigation_system.h"
#include "support/city_route.h"
#include "support/plain_detour.h"

namespace {

using Leg = std::pair<glm::vec3, glm::vec3>;

// range(0) 0: the legs of the twelve missions (start to pickup, pickup to customer, 25 m to 1 km);
// 1: from corner to corner of the city and back (about 2 km each).
std::vector<Leg> legs(int kind) {
    std::vector<Leg> out;
    if (kind == 0) {
        out = courier::test::missionLegs();
    } else {
        const auto& plan = courier::content::cityPlan();
        const int n = plan.params.blocksX, k = plan.params.blocksZ;
        out.emplace_back(plan.junction(0, 0).centre, plan.junction(n, k).centre);
        out.emplace_back(plan.junction(n, 0).centre, plan.junction(0, k).centre);
    }
    return out;
}

// Detour on its own, loaded from the same bytes.
struct RawDetour {
    dtNavMesh* mesh = nullptr;
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    dtQueryFilter filter;
    std::vector<dtPolyRef> polys = std::vector<dtPolyRef>(engine::NavMesh::kMaxPathPolygons);
    std::vector<float> straight = std::vector<float>(std::size_t(engine::NavMesh::kMaxPathPolygons) * 3);

    explicit RawDetour(const engine::NavMeshData& d) {
        mesh = courier::test::plainDetourMesh(d);
        // A search gives each polygon at most one node, so a plain user sizes the pool to the
        // mesh's polygon count, as NavMesh does (the nodePool counters of both benchmarks show
        // the two agree). A larger pool costs every findPath more, since Detour clears its hash
        // table, a quarter of the pool's size, before each search.
        int polygons = 0;
        for (int i = 0; i < mesh->getMaxTiles(); ++i)
            if (const dtMeshTile* t = std::as_const(*mesh).getTile(i); t && t->header)
                polygons += t->header->polyCount;
        if (dtStatusFailed(query->init(mesh, std::min(polygons, engine::NavMesh::kDefaultMaxSearchNodes))))
            throw std::runtime_error("no query object");
        filter.setIncludeFlags(courier::test::plainDriveAbleFlags(d));
    }
    ~RawDetour() {
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }

    [[gnu::noinline]] int route(const glm::vec3& from, const glm::vec3& to) {
        const float extents[3] = {engine::NavMesh::kPathEndSnapDistance,
                                  engine::NavMesh::kPathEndSnapDistance,
                                  engine::NavMesh::kPathEndSnapDistance};
        dtPolyRef a = 0, b = 0;
        float pa[3], pb[3];
        query->findNearestPoly(&from.x, extents, &filter, &a, pa);
        query->findNearestPoly(&to.x, extents, &filter, &b, pb);
        if (!a || !b) return 0;
        int count = 0;
        query->findPath(a, b, pa, pb, &filter, polys.data(), &count, int(polys.size()));
        int corners = 0;
        query->findStraightPath(pa, pb, polys.data(), count, straight.data(), nullptr, nullptr, &corners,
                                int(straight.size() / 3));
        return corners;
    }
};

void BM_DetourPathRaw(benchmark::State& state) {
    RawDetour raw(courier::test::cityNavMeshData());
    const std::vector<Leg> all = legs(int(state.range(0)));
    size_t i = 0;
    long corners = 0;
    for (auto _ : state) {
        const Leg& leg = all[i++ % all.size()];
        corners += raw.route(leg.first, leg.second);
    }
    if (corners == 0) state.SkipWithError("no route");
    state.counters["legs"] = double(all.size());
    state.counters["nodePool"] = raw.query->getNodePool()->getMaxNodes();
}
BENCHMARK(BM_DetourPathRaw)->ArgName("acrossCity")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// What the rider waits for when the target changes: BikeNavigationSystem::CalculatePath.
void BM_RoutePlan(benchmark::State& state) {
    engine::log::Capture quiet;
    engine::Engine engine;
    courier::test::CityRoute city;
    if (!city.build(engine)) {
        state.SkipWithError("city mesh did not load");
        return;
    }
    BikeNavigationSystem* route = city.route;
    engine.stepFrames(1, 1.0 / 60.0);
    const std::vector<Leg> all = legs(int(state.range(0)));
    size_t i = 0, points = 0, routes = 0;
    for (auto _ : state) {
        const Leg& leg = all[i++ % all.size()];
        city.bike->transform().setPosition(leg.first);
        city.target->transform().setPosition(leg.second);
        route->CalculatePath();
        points += route->ribbonPoints().size();
        routes += route->hasRoute();
    }
    if (routes != size_t(state.iterations())) state.SkipWithError("a leg had no route");
    state.counters["ribbonPoints"] = double(points) / double(state.iterations());
    state.counters["nodePool"] = city.mesh.searchNodePoolSize();
}
BENCHMARK(BM_RoutePlan)->ArgName("acrossCity")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace
