// Baking: the city-sized grid, single tile against tiles, thread-count independence, slopes and
// steps, and bakes that must fail.
#include "engine/log/log.h"
#include "nav_test_util.h"

#include <glm/glm.hpp>

namespace engine {
namespace {

TEST(NavBuilder, CornerToCornerAcrossTheCityIsComplete) {
    RoadGrid city(RoadGridLayout::city());
    // This and the tile count below keep the test honest: a small layout or a bake in few tiles
    // would pass without exercising long routes across many tile borders.
    ASSERT_GT(city.width(), 1100.0f);
    NavBuildStats stats;
    std::string error;
    auto data = buildNavMesh(city.geometry(), {}, &error, &stats);
    ASSERT_TRUE(data) << error;
    EXPECT_GT(stats.tilesX * stats.tilesZ, 100);  // really tiled

    NavMesh mesh;
    ASSERT_TRUE(mesh.loadData(*data));
    // A row of n blocks has crossings 0 to n, so index n is the far corner. The same n serves both
    // axes, which relies on a layout with as many blocks in z as in x.
    const int n = city.layout().blocksX;
    struct Route {
        glm::vec3 from, to;
    } routes[] = {
        {city.intersection(0, 0), city.intersection(n, n)},
        {city.intersection(n, 0), city.intersection(0, n)},
        {city.intersection(0, 0), city.intersection(n, 0)},  // along the outer ring road
    };
    for (const Route& r : routes) {
        // The area mask is looked up by name on the loaded mesh, so this must follow loadData.
        // Each route has to succeed with all areas and on the drivable area alone.
        for (NavAreaMask mask : {kNavAllAreas, mesh.areaMask("DriveAble")}) {
            NavPath path = mesh.findPath(r.from, r.to, mask);
            ASSERT_EQ(path.status, NavPathStatus::Complete)
                << r.from.x << "," << r.from.z << " mask " << mask;
            EXPECT_NEAR(glm::distance(path.corners.back(), r.to), 0.0f, 0.06f);
            // No path can be shorter than the straight line, and on a grid of streets the sum of
            // the x and z distances is enough; the extra 1 leaves room for small deviations.
            EXPECT_GE(path.length(), glm::distance(r.from, r.to));
            EXPECT_LE(path.length(), std::abs(r.to.x - r.from.x) + std::abs(r.to.z - r.from.z) + 1.0f);
            // Staying below the node limit shows that the search finished by itself and was not
            // cut off.
            EXPECT_LT(mesh.lastSearchNodeCount(), NavMesh::kDefaultMaxSearchNodes);
        }
    }
}

TEST(NavBuilder, SingleTileAndTilesAgree) {
    RoadGrid grid;
    NavBuildSettings single;
    // A tile size of zero asks for one tile over the whole geometry, as the two counts below
    // confirm.
    single.tileSize = 0.0f;
    NavBuildStats stats;
    auto one = buildNavMesh(grid.geometry(), single, nullptr, &stats);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->tiles.size(), 1u);
    EXPECT_EQ(stats.tilesX * stats.tilesZ, 1);

    NavMesh a, b;
    ASSERT_TRUE(a.loadData(*one));
    // Both meshes get the same end points, so the shared data has to come from the same layout as
    // the local grid.
    ASSERT_TRUE(b.loadData(navtest::SmallGrid::get().data));
    EXPECT_GT(b.tileCount(), 1);
    const glm::vec3 from = grid.intersection(0, 1), to = grid.intersection(3, 2);
    // Tile borders split polygons, and the search runs over polygons, so the two may pick
    // different (equally valid) routes; both must be routes of the grid.
    const float straight = glm::distance(from, to);
    const float manhattan = std::abs(to.x - from.x) + std::abs(to.z - from.z);
    for (NavAreaMask mask : {kNavAllAreas, a.areaMask("DriveAble")}) {
        for (const NavMesh* mesh : {&a, &b}) {
            NavPath path = mesh->findPath(from, to, mask);
            ASSERT_EQ(path.status, NavPathStatus::Complete);
            EXPECT_GE(path.length(), straight);
            EXPECT_LE(path.length(), manhattan + 0.5f);
            // With all areas allowed a route may leave the road, so the corners are checked only
            // under the drivable mask.
            if (mask != kNavAllAreas) {
                for (const glm::vec3& c : path.corners) EXPECT_TRUE(grid.onRoad(c, 0.5f));
            }
        }
    }
}

TEST(NavBuilder, ResultDoesNotDependOnThreadCount) {
    RoadGrid grid;
    NavBuildSettings s;
    s.threads = 1;
    auto serial = buildNavMesh(grid.geometry(), s);
    s.threads = 5;
    auto parallel = buildNavMesh(grid.geometry(), s);
    ASSERT_TRUE(serial && parallel);
    // The tiles are compared in order and by content, so workers that finish in a different order
    // must not change where a tile is stored.
    EXPECT_EQ(serial->tiles, parallel->tiles);
}

// A ramp and a step beside a floor: what the agent settings let through.
TEST(NavBuilder, SlopeAndStepLimitsDecideWhatConnects) {
    struct Case {
        const char* name;
        float rampDegrees;
        float stepHeight;
        NavPathStatus expected;
    } cases[] = {
        {"gentle ramp", 20.0f, 0.0f, NavPathStatus::Complete},
        {"ramp too steep", 60.0f, 0.0f, NavPathStatus::Partial},
        {"kerb-high step", 0.0f, 0.3f, NavPathStatus::Complete},
        {"wall-high step", 0.0f, 1.0f, NavPathStatus::Partial},
    };
    for (const Case& c : cases) {
        NavGeometry g;
        g.addArea("Walkable");
        // Floor from x 0 to 10, then either a ramp rising over x 10..14 to a top floor, or a step.
        float rise = c.stepHeight + 4.0f * std::tan(glm::radians(c.rampDegrees));
        // Over the 4 units of ramp the rise is 4 * tan 20, about 1.46, or 4 * tan 60, about 6.93.
        // Without a ramp the tangent is zero and the rise is the step height alone.
        g.addFloor(0, 0, 10, 6, 0, 0);
        if (c.rampDegrees > 0.0f) {
            // The ramp shares its lower edge with the floor at x 10 and its upper edge with the
            // one at x 14, so only the slope can separate them.
            g.addQuad({10, 0, 0}, {10, 0, 6}, {14, rise, 6}, {14, rise, 0}, 0);
            g.addFloor(14, 0, 24, 6, rise, 0);
        } else {
            g.addFloor(10, 0, 20, 6, rise, 0);
        }
        NavMesh mesh;
        ASSERT_TRUE(mesh.buildFromTriangles(g)) << c.name;
        // The goal lies well inside the far floor, which spans x 14 to 24 behind a ramp and 10 to
        // 20 behind a step.
        const glm::vec3 farEnd{c.rampDegrees > 0.0f ? 20.0f : 17.0f, rise, 3.0f};
        // Rules out the wrong cause for a partial path: the far floor exists in the mesh, so only
        // the connection to it can be missing.
        EXPECT_TRUE(mesh.nearestPoint(farEnd, 0.5f)) << c.name << ": the far floor is walkable";
        EXPECT_EQ(mesh.findPath({3, 0, 3}, farEnd).status, c.expected) << c.name;
    }
}

TEST(NavBuilder, BakesThatMustFail) {
    NavGeometry walls;
    walls.addArea("Walkable");
    walls.addQuad({0, 0, 0}, {0, 3, 0}, {10, 3, 0}, {10, 0, 0}, 0);  // vertical: never walkable
    NavGeometry obstacles;
    obstacles.addArea("Walkable");
    // The geometry is valid in itself, but its only floor carries the obstacle tag in place of an
    // area index, so nothing is left to walk on.
    obstacles.addFloor(0, 0, 10, 10, 0, kNavObstacle);
    NavGeometry invalid;
    invalid.addFloor(0, 0, 10, 10, 0, 0);  // no area table
    RoadGrid grid;

    NavBuildSettings badCell;
    badCell.cellSize = 0.0f;
    NavBuildSettings badSlope;
    badSlope.agentMaxSlope = 90.0f;
    NavBuildSettings tinyTiles;
    tinyTiles.tileSize = 1.0f;
    NavBuildSettings tooManyTiles;
    tooManyTiles.tileSize = 4.0f;  // 294 x 294 tiles over the city
    RoadGrid city(RoadGridLayout::city());

    struct Case {
        const char* name;
        // Held by reference, so the geometries above must outlive the table; the settings are
        // copied into each row.
        const NavGeometry& geometry;
        NavBuildSettings settings;
        const char* message;
    } cases[] = {
        {"only walls", walls, {}, "no walkable triangle"},
        {"only obstacles", obstacles, {}, "no walkable triangle"},
        {"invalid soup", invalid, {}, "area table is empty"},
        {"zero cell size", grid.geometry(), badCell, "cell size"},
        {"vertical slope limit", grid.geometry(), badSlope, "slope"},
        {"tile under 16 cells", grid.geometry(), tinyTiles, "16 cells"},
        {"more tiles than references hold", city.geometry(), tooManyTiles, "too many"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(buildNavMesh(c.geometry, c.settings, &error)) << c.name;
        // Only a fragment is matched, which ties each row to its cause while leaving the rest of
        // the wording free to change.
        EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
    }

    // buildNavMesh reports through the error string, while the mesh method logs. The capture has
    // to exist before the call to see that message.
    log::Capture logs;
    NavMesh mesh;
    EXPECT_FALSE(mesh.buildFromTriangles(walls));
    EXPECT_EQ(logs.count(log::Level::Error, "NavMesh: bake failed"), 1);
    EXPECT_FALSE(mesh.loaded());
}

}  // namespace
}  // namespace engine
