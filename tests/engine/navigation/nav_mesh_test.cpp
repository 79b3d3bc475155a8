// Queries on the small road grid: routes, area masks and costs, partial and invalid routes,
// nearest points.
#include "engine/log/log.h"
#include "nav_test_util.h"

#include <glm/glm.hpp>

#include <span>
#include <vector>

namespace engine {
namespace {

using navtest::SmallGrid;

const RoadGrid& grid() {
    return SmallGrid::get().grid;
}

// Contour simplification lets a polygon edge stray about a cell from the painted area border.
constexpr float kBorderSlack = 0.5f;

int cornersOnSidewalk(const NavPath& path) {
    int n = 0;
    for (const glm::vec3& c : path.corners) n += grid().onSidewalk(c, -kBorderSlack);
    return n;
}

void expectNear(glm::vec3 actual, glm::vec3 expected, float xz, float y) {
    EXPECT_NEAR(actual.x, expected.x, xz);
    EXPECT_NEAR(actual.z, expected.z, xz);
    EXPECT_NEAR(actual.y, expected.y, y);
}

TEST(NavMeshAreas, TableNamesIndicesAndMasks) {
    NavMesh mesh = navtest::loadedSmallGrid();
    ASSERT_EQ(mesh.areas().size(), 2u);
    EXPECT_EQ(mesh.areaIndex("Walkable"), grid().sidewalkArea());
    EXPECT_EQ(mesh.areaIndex("DriveAble"), grid().roadArea());
    EXPECT_EQ(mesh.areaIndex("driveable"), -1);  // names are case-sensitive
    EXPECT_EQ(mesh.areaIndex(""), -1);
    EXPECT_EQ(mesh.areaMask("DriveAble"), NavAreaMask(1) << grid().roadArea());
    EXPECT_EQ(mesh.areaMask("Nowhere"), 0u);
    EXPECT_EQ(navAreaBit(-1), 0u);
    EXPECT_EQ(navAreaBit(kNavMaxAreas), 0u);
}

TEST(NavMeshPath, RoadRouteAcrossTheGridIsCompleteAndStaysOnRoads) {
    NavMesh mesh = navtest::loadedSmallGrid();
    const glm::vec3 from = grid().intersection(0, 0), to = grid().intersection(3, 2);
    NavPath path = mesh.findPath(from, to, mesh.areaMask("DriveAble"));

    ASSERT_EQ(path.status, NavPathStatus::Complete);
    ASSERT_GE(path.corners.size(), 3u);  // it has to turn around at least one block
    expectNear(path.corners.front(), from, 0.01f, 0.06f);
    expectNear(path.corners.back(), to, 0.01f, 0.06f);
    for (const glm::vec3& c : path.corners) EXPECT_TRUE(grid().onRoad(c, kBorderSlack)) << c.x << ", " << c.z;
    EXPECT_EQ(cornersOnSidewalk(path), 0);
    // No shorter than the straight line, no longer than going round the grid's edge.
    float dx = std::abs(to.x - from.x), dz = std::abs(to.z - from.z);
    EXPECT_GE(path.length(), glm::distance(from, to));
    EXPECT_LE(path.length(), dx + dz + 0.5f);
}

TEST(NavMeshPath, MaskWithoutSidewalksKeepsTheRouteOffThem) {
    NavMesh mesh = navtest::loadedSmallGrid();
    const glm::vec3 from = grid().intersection(0, 0), to = grid().intersection(2, 3);

    // Over all areas the shortest route cuts the block corners across the sidewalks...
    NavPath anyArea = mesh.findPath(from, to, kNavAllAreas);
    ASSERT_EQ(anyArea.status, NavPathStatus::Complete);
    EXPECT_GT(cornersOnSidewalk(anyArea), 0);

    // ...which the road mask forbids, at the price of a longer route.
    NavPath roadOnly = mesh.findPath(from, to, mesh.areaMask("DriveAble"));
    ASSERT_EQ(roadOnly.status, NavPathStatus::Complete);
    EXPECT_EQ(cornersOnSidewalk(roadOnly), 0);
    for (const glm::vec3& c : roadOnly.corners) EXPECT_TRUE(grid().onRoad(c, kBorderSlack));
    EXPECT_GT(roadOnly.length(), anyArea.length() + 1.0f);

    // A road-only route asked for from the sidewalk starts on the road beside it.
    NavPath fromSidewalk = mesh.findPath(grid().sidewalkPoint(1, 1), to, mesh.areaMask("DriveAble"));
    ASSERT_EQ(fromSidewalk.status, NavPathStatus::Complete);
    EXPECT_TRUE(grid().onRoad(fromSidewalk.corners.front(), kBorderSlack));
    EXPECT_LE(glm::distance(fromSidewalk.corners.front(), grid().sidewalkPoint(1, 1)),
              NavMesh::kPathEndSnapDistance);
}

TEST(NavMeshPath, AreaCostSteersTheRouteAndIsClampedToOne) {
    NavMesh mesh = navtest::loadedSmallGrid();
    const glm::vec3 from = grid().intersection(0, 0), to = grid().intersection(2, 3);
    const int sidewalk = mesh.areaIndex("Walkable");

    mesh.setAreaCost(sidewalk, 20.0f);
    EXPECT_FLOAT_EQ(mesh.areaCost(sidewalk), 20.0f);
    NavPath dear = mesh.findPath(from, to, kNavAllAreas);
    ASSERT_EQ(dear.status, NavPathStatus::Complete);
    EXPECT_EQ(cornersOnSidewalk(dear), 0);

    log::Capture logs;
    mesh.setAreaCost(sidewalk, 0.2f);  // would let the search overlook cheaper routes
    EXPECT_FLOAT_EQ(mesh.areaCost(sidewalk), 1.0f);
    mesh.setAreaCost(99, 3.0f);
    EXPECT_EQ(logs.count(log::Level::Warning, "NavMesh: "), 2);
    EXPECT_GT(cornersOnSidewalk(mesh.findPath(from, to, kNavAllAreas)), 0);
}

TEST(NavMeshPath, UnreachableIslandGivesPartialRouteToTheNearestReachablePoint) {
    NavMesh mesh = navtest::loadedSmallGrid();
    // The island is on the mesh, only cut off.
    auto onIsland = mesh.nearestPoint(navtest::kIslandCentre, 1.0f, mesh.areaMask("DriveAble"));
    ASSERT_TRUE(onIsland.has_value());

    const glm::vec3 from = grid().intersection(1, 1);
    NavPath path = mesh.findPath(from, navtest::kIslandCentre, mesh.areaMask("DriveAble"));
    ASSERT_EQ(path.status, NavPathStatus::Partial);
    ASSERT_GE(path.corners.size(), 2u);
    expectNear(path.corners.front(), from, 0.01f, 0.06f);
    // The grid's low corner is the reachable point nearest the island (less the agent radius and
    // the cell dropped at the grid's edge).
    const glm::vec3 gridCorner = grid().layout().origin;
    EXPECT_LT(glm::distance(glm::vec2(path.corners.back().x, path.corners.back().z),
                            glm::vec2(gridCorner.x, gridCorner.z)),
              1.5f);
    EXPECT_TRUE(path.found());
}

TEST(NavMeshPath, EndsOffTheMeshOrOutsideTheMaskAreInvalid) {
    NavMesh mesh = navtest::loadedSmallGrid();
    const glm::vec3 road = grid().intersection(1, 1);
    const glm::vec3 rooftop = grid().sidewalkPoint(1, 1) + glm::vec3(0.0f, 0.0f, 20.0f);  // inside a building
    struct Case {
        const char* name;
        glm::vec3 from, to;
        NavAreaMask mask;
    } cases[] = {
        {"end far off the mesh", road, road + glm::vec3(0.0f, 0.0f, -500.0f), kNavAllAreas},
        {"start far off the mesh", road + glm::vec3(0.0f, 30.0f, 0.0f), grid().intersection(2, 2),
         kNavAllAreas},
        {"end inside a building", road, rooftop, kNavAllAreas},
        {"empty mask", road, grid().intersection(2, 2), 0},
        {"mask of an area nobody has", road, grid().intersection(2, 2), navAreaBit(7)},
        {"not a number", glm::vec3(std::nanf("")), road, kNavAllAreas},
    };
    NavPath reused;
    for (const Case& c : cases) {
        mesh.findPath(c.from, c.to, c.mask, reused);
        EXPECT_EQ(reused.status, NavPathStatus::Invalid) << c.name;
        EXPECT_TRUE(reused.corners.empty()) << c.name;
        EXPECT_FALSE(reused.found()) << c.name;
    }
    // The reused path object is refilled by a good query.
    mesh.findPath(road, grid().intersection(2, 2), kNavAllAreas, reused);
    EXPECT_EQ(reused.status, NavPathStatus::Complete);
}

TEST(NavMeshNearest, HitsAndMissesByDistanceAndMask) {
    NavMesh mesh = navtest::loadedSmallGrid();
    const NavAreaMask roads = mesh.areaMask("DriveAble"), walks = mesh.areaMask("Walkable");
    const glm::vec3 road = grid().intersection(1, 1);
    const glm::vec3 walk = grid().sidewalkPoint(1, 1);
    const glm::vec3 buildingCentre = grid().sidewalkPoint(1, 1) + glm::vec3(0.0f, 0.0f, 18.5f);
    struct Case {
        const char* name;
        glm::vec3 point;
        float maxDistance;
        NavAreaMask mask;
        int area;  // expected area, -1 for a miss
    } cases[] = {
        {"road from above", road + glm::vec3(0, 2, 0), 5.0f, kNavAllAreas, grid().roadArea()},
        {"road from below ground", road + glm::vec3(0, -1, 0), 5.0f, roads, grid().roadArea()},
        {"sidewalk, any area", walk, 5.0f, kNavAllAreas, grid().sidewalkArea()},
        {"sidewalk, roads only: the road beside it", walk, 5.0f, roads, grid().roadArea()},
        {"road, sidewalks only, too far", road, 5.0f, walks, -1},
        {"too high above the road", road + glm::vec3(0, 8, 0), 5.0f, kNavAllAreas, -1},
        {"middle of a building", buildingCentre, 5.0f, kNavAllAreas, -1},
        {"empty mask", road, 5.0f, 0, -1},
        {"negative radius", road, -1.0f, kNavAllAreas, -1},
        {"not a number", glm::vec3(std::nanf("")), 5.0f, kNavAllAreas, -1},
    };
    for (const Case& c : cases) {
        auto hit = mesh.nearestPoint(c.point, c.maxDistance, c.mask);
        ASSERT_EQ(hit.has_value(), c.area >= 0) << c.name;
        if (!hit) continue;
        EXPECT_EQ(hit->areaIndex, c.area) << c.name;
        EXPECT_LE(hit->distance, c.maxDistance) << c.name;
        EXPECT_NEAR(hit->distance, glm::distance(hit->position, c.point), 1e-3f) << c.name;
        if (c.area == grid().roadArea()) {
            EXPECT_TRUE(grid().onRoad(hit->position, kBorderSlack)) << c.name;
        }
    }
}

TEST(NavMeshNearest, RadiusIsAStraightLineDistance) {
    NavGeometry g;
    g.addArea("Walkable");
    g.addFloor(0.0f, 0.0f, 20.0f, 20.0f, 0.0f, 0);
    NavMesh mesh;
    ASSERT_TRUE(mesh.buildFromTriangles(g));

    // Off the floor's edge and above it, the nearest point is its edge, along a diagonal.
    const glm::vec3 beside{-2.5f, 2.5f, 10.0f};
    auto edge = mesh.nearestPoint(beside, 10.0f);
    ASSERT_TRUE(edge);
    const float d = edge->distance;
    EXPECT_NEAR(d, glm::distance(beside, edge->position), 1e-4f);
    EXPECT_TRUE(mesh.nearestPoint(beside, d + 0.01f));
    EXPECT_FALSE(mesh.nearestPoint(beside, d - 0.01f));
    // A box of this half size would hold the edge point; the sphere does not.
    float boxHalf =
        std::max(std::abs(edge->position.x - beside.x), std::abs(edge->position.y - beside.y)) + 0.05f;
    ASSERT_LT(boxHalf, d);
    EXPECT_FALSE(mesh.nearestPoint(beside, boxHalf));
}

// Recast stores heights in whole cells, rounded up; the bake lowers them by half a cell, so open
// floors come out within half a cell of the true height and ramps within one.
TEST(NavMeshNearest, SurfaceHeightsOnFloorsAndRamps) {
    NavGeometry g;
    g.addArea("Walkable");
    const float floors[] = {0.0f, 1.37f, -2.53f, 7.77f};
    for (int i = 0; i < 4; ++i)
        g.addFloor(float(i) * 30.0f, 0.0f, float(i) * 30.0f + 20.0f, 20.0f, floors[i], 0);
    const float slope = std::tan(glm::radians(12.0f));
    g.addQuad({0, 0, 40}, {0, 0, 60}, {40, 40 * slope, 60}, {40, 40 * slope, 40}, 0);
    NavMesh mesh;
    ASSERT_TRUE(mesh.buildFromTriangles(g));
    const float cell = NavBuildSettings{}.cellHeight;

    for (int i = 0; i < 4; ++i) {
        for (glm::vec3 offset : {glm::vec3(10.0f, 0.0f, 10.0f), glm::vec3(3.3f, 0.0f, 16.1f)}) {
            glm::vec3 p = glm::vec3(float(i) * 30.0f, floors[i], 0.0f) + offset;
            auto hit = mesh.nearestPoint(p + glm::vec3(0.0f, 0.5f, 0.0f), 2.0f);
            ASSERT_TRUE(hit) << p.x << ", " << p.z;
            EXPECT_NEAR(hit->position.y, p.y, cell * 0.5f + 1e-3f) << p.x << ", " << p.z;
            EXPECT_NEAR(hit->position.x, p.x, 1e-3f);  // straight below the query
            EXPECT_NEAR(hit->position.z, p.z, 1e-3f);
        }
    }
    for (float x = 2.0f; x < 38.0f; x += 3.1f) {
        glm::vec3 p{x, x * slope, 50.0f - x * 0.2f};
        auto hit = mesh.nearestPoint(p + glm::vec3(0.0f, 0.5f, 0.0f), 2.0f);
        ASSERT_TRUE(hit) << x;
        EXPECT_NEAR(hit->position.y, p.y, cell + 1e-3f) << x;
    }
}

// Points along a route answered from its own corridor lie on the mesh straight under the
// route; on the road grid's kerbs and crossings they are the points the nearest-point search
// gives, and on a ramp mesh points too. Away from the corridor there is no answer, nor from a
// corridor of another mesh.
TEST(NavMeshPath, SurfaceOnThePathsCorridorIsTheNearestMeshPoint) {
    NavMesh roads = navtest::loadedSmallGrid();
    NavGeometry g;
    g.addArea("Walkable");
    const float rise = 40.0f * std::tan(glm::radians(12.0f));
    g.addQuad({0, 0, 40}, {0, 0, 60}, {40, rise, 60}, {40, rise, 40}, 0);
    g.addFloor(40.0f, 40.0f, 60.0f, 60.0f, rise, 0);
    NavMesh ramp;
    ASSERT_TRUE(ramp.buildFromTriangles(g));
    struct Case {
        const char* name;
        const NavMesh* mesh;
        glm::vec3 from, to;
        NavAreaMask mask;
    };
    const Case cases[] = {
        {"roads", &roads, grid().intersection(0, 0), grid().intersection(3, 2), roads.areaMask("DriveAble")},
        {"ramp", &ramp, {2.0f, 0.0f, 42.0f}, {55.0f, rise, 58.0f}, kNavAllAreas},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NavPath path = c.mesh->findPath(c.from, c.to, c.mask);
        ASSERT_EQ(path.status, NavPathStatus::Complete);
        ASSERT_FALSE(path.polygons.empty());
        NavPathCursor cursor;
        int samples = 0;
        for (size_t i = 0; i + 1 < path.corners.size(); ++i) {
            const glm::vec3 a = path.corners[i], b = path.corners[i + 1];
            const int n = int(std::ceil(glm::distance(a, b) / 0.37f));
            for (int k = 0; k <= n; ++k) {
                const glm::vec3 p = a + (b - a) * (float(k) / float(n));
                auto on = c.mesh->surfaceOnPath(path.polygons, p, cursor);
                ASSERT_TRUE(on) << p.x << ", " << p.z;
                EXPECT_EQ(on->x, p.x);
                EXPECT_EQ(on->z, p.z);
                auto itself = c.mesh->nearestPoint(*on, 0.05f, c.mask);
                ASSERT_TRUE(itself) << p.x << ", " << p.z;
                expectNear(*on, itself->position, 1e-3f, 1e-3f);
                if (c.mesh == &roads) {
                    auto near = c.mesh->nearestPoint(p, 2.0f, c.mask);
                    ASSERT_TRUE(near);
                    expectNear(*on, near->position, 1e-4f, 1e-4f);
                }
                ++samples;
            }
        }
        EXPECT_GT(samples, 50);

        // A run of points gets, point by point, what one at a time gets; the run stops at the
        // first point off the corridor and leaves it and the rest as they were.
        std::vector<glm::vec3> run, single;
        for (size_t i = 0; i + 1 < path.corners.size(); ++i)
            for (int k = 0; k < 20; ++k)
                run.push_back(glm::mix(path.corners[i], path.corners[i + 1], k / 20.0f));
        NavPathCursor one;
        for (const glm::vec3& p : run) single.push_back(*c.mesh->surfaceOnPath(path.polygons, p, one));
        const glm::vec3 off = c.from + glm::vec3(0.0f, 0.0f, -30.0f);
        const size_t cut = run.size() / 2;
        run.insert(run.begin() + std::ptrdiff_t(cut), off);
        NavPathCursor many;
        ASSERT_EQ(c.mesh->surfaceOnPath(path.polygons, std::span<glm::vec3>(run), many), cut);
        EXPECT_EQ(run[cut], off);
        EXPECT_EQ(c.mesh->surfaceOnPath(path.polygons, std::span<glm::vec3>(run).subspan(cut + 1), many),
                  run.size() - cut - 1);
        run.erase(run.begin() + std::ptrdiff_t(cut));
        EXPECT_EQ(run, single);
        NavPathCursor fresh;
        EXPECT_FALSE(c.mesh->surfaceOnPath(path.polygons, c.from + glm::vec3(0.0f, 0.0f, -30.0f), fresh));
    }
    const NavPath onRamp = ramp.findPath(cases[1].from, cases[1].to, kNavAllAreas);
    ASSERT_TRUE(onRamp.found());
    NavPathCursor cursor;
    EXPECT_FALSE(roads.surfaceOnPath({}, grid().intersection(0, 0), cursor));
    EXPECT_FALSE(NavMesh().surfaceOnPath(onRamp.polygons, onRamp.corners.front(), cursor));
}

// Ends that nearestPoint found are used as they are: the route runs from exactly those points.
// A hit the mesh cannot use as it is (no polygon, another mesh's, outside the mask) is snapped
// again, as a plain position would be.
TEST(NavMeshPath, RoutesBetweenHitsStartAndEndAtTheHits) {
    NavMesh mesh = navtest::loadedSmallGrid();
    const NavAreaMask roads = mesh.areaMask("DriveAble");
    const glm::vec3 from = grid().intersection(0, 0) + glm::vec3(0.3f, 0.4f, 0.2f);
    const glm::vec3 to = grid().intersection(3, 2) + glm::vec3(-0.2f, 0.3f, 0.1f);
    const auto a = mesh.nearestPoint(from, 1.0f, roads), b = mesh.nearestPoint(to, 1.0f, roads);
    ASSERT_TRUE(a && b);
    ASSERT_NE(a->polygon, 0u);
    const NavPath plain = mesh.findPath(a->position, b->position, roads);
    NavPath hits;
    mesh.findPath(*a, *b, roads, hits);
    ASSERT_EQ(hits.status, NavPathStatus::Complete);
    EXPECT_EQ(hits.corners.front(), a->position);
    EXPECT_EQ(hits.corners.back(), b->position);
    EXPECT_EQ(hits.corners, plain.corners);
    EXPECT_EQ(hits.polygons, plain.polygons);

    NavHit noPolygon = *a, foreign = *a;
    noPolygon.polygon = 0;
    foreign.polygon = 0xFFFFFFF0u;
    const auto walk = mesh.nearestPoint(from, 10.0f, mesh.areaMask("Walkable"));
    ASSERT_TRUE(walk);
    const struct {
        const char* name;
        NavHit start;
    } cases[] = {{"no polygon", noPolygon},
                 {"a polygon the mesh does not hold", foreign},
                 {"outside the mask", *walk}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavPath path;
        mesh.findPath(c.start, *b, roads, path);
        const NavPath snapped = mesh.findPath(c.start.position, b->position, roads);
        EXPECT_EQ(path.status, snapped.status);
        EXPECT_EQ(path.corners, snapped.corners);
        EXPECT_EQ(path.polygons, snapped.polygons);
    }
    NavPath none;
    NavMesh().findPath(*a, *b, roads, none);
    EXPECT_EQ(none.status, NavPathStatus::Invalid);
}

// Beside a step the mesh's vertices take the top of the step, so near kerbs the road surface
// rises up to the kerb's height; it never goes above it or below the road.
TEST(NavMeshNearest, RoadHeightsStayBetweenRoadAndKerb) {
    NavMesh mesh = navtest::loadedSmallGrid();
    const float cell = NavBuildSettings{}.cellHeight;
    const float kerb = grid().layout().kerbHeight;
    int samples = 0;
    for (float x = 0.5f; x < grid().width(); x += 1.3f) {
        for (float z = 0.5f; z < grid().depth(); z += 1.3f) {
            glm::vec3 p{x, 0.0f, z};
            if (!grid().onRoad(p, -1.0f)) continue;
            auto hit = mesh.nearestPoint(p + glm::vec3(0.0f, 0.5f, 0.0f), 1.0f, mesh.areaMask("DriveAble"));
            ASSERT_TRUE(hit) << x << ", " << z;
            EXPECT_GE(hit->position.y, -cell * 0.5f - 1e-3f);
            EXPECT_LE(hit->position.y, kerb + cell * 0.5f + 1e-3f);
            ++samples;
        }
    }
    EXPECT_GT(samples, 1000);
}

TEST(NavMeshEmpty, EveryQueryAnswersNothing) {
    NavMesh mesh;
    EXPECT_FALSE(mesh.loaded());
    EXPECT_EQ(mesh.tileCount(), 0);
    EXPECT_EQ(mesh.areaIndex("DriveAble"), -1);
    EXPECT_FALSE(mesh.nearestPoint({0, 0, 0}, 1000.0f));
    EXPECT_EQ(mesh.findPath({0, 0, 0}, {10, 0, 0}).status, NavPathStatus::Invalid);
    EXPECT_EQ(mesh.lastSearchNodeCount(), 0);

    // And after clear() a loaded mesh is empty again.
    NavMesh loaded = navtest::loadedSmallGrid();
    ASSERT_TRUE(loaded.loaded());
    loaded.clear();
    EXPECT_FALSE(loaded.nearestPoint(grid().intersection(1, 1), 5.0f));
    EXPECT_TRUE(loaded.areas().empty());

    // A moved-from mesh is empty; the target answers.
    NavMesh source = navtest::loadedSmallGrid();
    NavMesh target = std::move(source);
    EXPECT_TRUE(target.nearestPoint(grid().intersection(1, 1), 5.0f));
    EXPECT_FALSE(source.loaded());  // NOLINT(bugprone-use-after-move): the moved-from state is the point
}

}  // namespace
}  // namespace engine
