// The baked file and the triangle-soup file: round trips, and damaged or foreign files refused
// with a logged error and a mesh that answers nothing.
#include "engine/log/log.h"
#include "nav_test_util.h"

#include <DetourNavMesh.h>
#include <fmt/format.h>

#include <cstddef>
#include <cstring>
#include <functional>

namespace engine {
namespace {

using navtest::SmallGrid;
using navtest::TempDir;

const RoadGrid& grid() {
    return SmallGrid::get().grid;
}

struct Route {
    glm::vec3 from, to;
    NavAreaMask mask;
};

std::vector<Route> sampleRoutes(const NavMesh& mesh) {
    return {
        {grid().intersection(0, 0), grid().intersection(3, 3), kNavAllAreas},
        {grid().intersection(0, 0), grid().intersection(2, 3), mesh.areaMask("DriveAble")},
        {grid().sidewalkPoint(0, 2), grid().sidewalkPoint(2, 0), mesh.areaMask("Walkable")},
        {grid().intersection(1, 1), navtest::kIslandCentre, kNavAllAreas},  // partial
    };
}

TEST(NavMeshFile, RoundTripGivesTheSameRoutes) {
    TempDir dir;
    const auto file = dir / "grid.nav";
    std::string error;
    ASSERT_TRUE(SmallGrid::get().data.save(file, &error)) << error;
    EXPECT_FALSE(std::filesystem::exists(dir / "grid.nav.tmp"));

    NavMesh before = navtest::loadedSmallGrid();
    NavMesh after;
    log::Capture logs;
    ASSERT_TRUE(after.load(file));
    EXPECT_EQ(logs.count(log::Level::Error, "NavMesh"), 0);
    EXPECT_EQ(after.areas(), before.areas());
    EXPECT_EQ(after.tileCount(), before.tileCount());
    EXPECT_EQ(after.polygonCount(), before.polygonCount());

    for (const Route& r : sampleRoutes(before)) {
        NavPath a = before.findPath(r.from, r.to, r.mask);
        NavPath b = after.findPath(r.from, r.to, r.mask);
        ASSERT_NE(a.status, NavPathStatus::Invalid);
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.corners, b.corners);  // bit for bit
    }

    // The data read back is the data written.
    auto reread = NavMeshData::load(file, &error);
    ASSERT_TRUE(reread) << error;
    EXPECT_EQ(reread->tiles, SmallGrid::get().data.tiles);
    EXPECT_EQ(reread->origin, SmallGrid::get().data.origin);
    EXPECT_FLOAT_EQ(reread->settings.agentRadius, SmallGrid::get().data.settings.agentRadius);
}

// Each case damages a good file; loading it must fail, log, and leave the mesh answering nothing
// (even one that held a mesh before).
TEST(NavMeshFile, DamagedOrForeignFilesAreRefused) {
    TempDir dir;
    const auto good = dir / "good.nav";
    ASSERT_TRUE(SmallGrid::get().data.save(good));
    const std::string bytes = navtest::readFile(good);
    ASSERT_GT(bytes.size(), 1000u);

    constexpr std::size_t kNone = std::string::npos;
    const std::size_t half = bytes.size() / 2;
    struct Case {
        const char* name;
        std::size_t flipAt;          // byte to flip, or kNone
        std::size_t keep;            // bytes kept, or kNone for all
        std::string_view overwrite;  // written over the first bytes
        std::string_view append;
        const char* why;  // part of the logged reason
    } cases[] = {
        {"one flipped byte in a tile", half, kNone, "", "", "checksum"},
        {"flipped byte in the bake settings", 70, kNone, "", "", "checksum"},
        {"truncated by one byte", kNone, bytes.size() - 1, "", "", "truncated"},
        {"truncated to half", kNone, half, "", "", "truncated"},
        {"cut inside the header", kNone, 10, "", "", "too short"},
        {"empty file", kNone, 0, "", "", "too short"},
        {"bytes appended", kNone, kNone, "", "junk", "truncated or padded"},
        {"other magic", kNone, kNone, "XNAV", "", "magic"},
        {"newer version", kNone, kNone, std::string_view("CNAV\x09", 5), "", "version"},
        {"a triangle soup", kNone, kNone, "CTRI", "", "magic"},
    };
    auto damage = [&](const Case& c) {
        std::string b = bytes;
        if (c.flipAt < b.size()) b[c.flipAt] = char(b[c.flipAt] ^ 0x5A);
        if (c.keep < b.size()) b.resize(c.keep);
        b.replace(0, std::min(c.overwrite.size(), b.size()), c.overwrite);
        b.append(c.append);
        return b;
    };
    for (const Case& c : cases) {
        const auto file = dir / "bad.nav";
        navtest::writeFile(file, damage(c));
        NavMesh mesh = navtest::loadedSmallGrid();
        log::Capture logs;
        EXPECT_FALSE(mesh.load(file)) << c.name;
        EXPECT_EQ(logs.count(log::Level::Error, "NavMesh: "), 1) << c.name;
        EXPECT_EQ(logs.count(log::Level::Error, c.why), 1)
            << c.name << ": " << (logs.lines().empty() ? "" : logs.lines()[0].text);
        EXPECT_FALSE(mesh.loaded()) << c.name;
        EXPECT_FALSE(mesh.nearestPoint(grid().intersection(1, 1), 5.0f)) << c.name;
        EXPECT_EQ(mesh.findPath(grid().intersection(0, 0), grid().intersection(1, 1)).status,
                  NavPathStatus::Invalid)
            << c.name;
        EXPECT_EQ(mesh.areaIndex("DriveAble"), -1) << c.name;
    }
}

TEST(NavMeshFile, MissingFileIsLoggedAndAnswersNothing) {
    TempDir dir;
    NavMesh mesh;
    log::Capture logs;
    EXPECT_FALSE(mesh.load(dir / "nowhere.nav"));
    EXPECT_EQ(logs.count(log::Level::Error, "NavMesh: "), 1);
    EXPECT_TRUE(logs.contains("nowhere.nav"));
    EXPECT_FALSE(mesh.nearestPoint({0, 0, 0}, 100.0f));
    EXPECT_EQ(mesh.findPath({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
}

// A file with a valid checksum can still carry tiles whose counts lie (written by a faulty or
// hostile tool); Detour would read past them, so they are refused before it sees them.
TEST(NavMeshFile, InconsistentTilesAreRefusedDespiteAGoodChecksum) {
    const NavMeshData& good = SmallGrid::get().data;
    struct Case {
        const char* name;
        std::function<void(NavMeshData&)> damage;
    } cases[] = {
        {"tile cut short", [](NavMeshData& d) { d.tiles[0].resize(d.tiles[0].size() - 4); }},
        {"tile shorter than its header", [](NavMeshData& d) { d.tiles[0].resize(8); }},
        {"polygon count inflated",
         [](NavMeshData& d) {
             int count;
             std::memcpy(&count, d.tiles[0].data() + offsetof(dtMeshHeader, polyCount), sizeof count);
             count += 1;
             std::memcpy(d.tiles[0].data() + offsetof(dtMeshHeader, polyCount), &count, sizeof count);
         }},
        {"no tiles", [](NavMeshData& d) { d.tiles.clear(); }},
        {"no areas", [](NavMeshData& d) { d.areas.clear(); }},
        {"zero tile width", [](NavMeshData& d) { d.tileWidth = 0.0f; }},
        {"two tiles in one place", [](NavMeshData& d) { d.tiles.push_back(d.tiles[0]); }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        NavMeshData bad = good;
        c.damage(bad);
        ASSERT_TRUE(bad.save(dir / "bad.nav")) << c.name;
        NavMesh mesh;
        log::Capture logs;
        EXPECT_FALSE(mesh.load(dir / "bad.nav")) << c.name;
        EXPECT_EQ(logs.count(log::Level::Error, "NavMesh: "), 1) << c.name;
        EXPECT_FALSE(mesh.nearestPoint(grid().intersection(1, 1), 5.0f)) << c.name;
    }
}

TEST(NavGeometryFile, RoundTripAndDamage) {
    TempDir dir;
    const NavGeometry& geo = grid().geometry();
    const auto file = dir / "grid.tris";
    std::string error;
    ASSERT_TRUE(geo.save(file, &error)) << error;
    auto back = NavGeometry::load(file, &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->areas, geo.areas);
    EXPECT_EQ(back->vertices, geo.vertices);
    EXPECT_EQ(back->triangles, geo.triangles);
    EXPECT_EQ(back->triangleAreas, geo.triangleAreas);

    std::string bytes = navtest::readFile(file);
    bytes[bytes.size() - 3] ^= 0x10;
    navtest::writeFile(file, bytes);
    EXPECT_FALSE(NavGeometry::load(file, &error));
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}

TEST(NavGeometry, ValidationNamesTheFault) {
    auto base = [] {
        NavGeometry g;
        g.addArea("Walkable");
        g.addFloor(0, 0, 10, 10, 0, 0);
        return g;
    };
    struct Case {
        const char* name;
        std::function<void(NavGeometry&)> change;
        const char* message;  // empty: valid
    } cases[] = {
        {"valid", [](NavGeometry&) {}, ""},
        {"obstacle tag", [](NavGeometry& g) { g.addFloor(0, 0, 1, 1, 5, kNavObstacle); }, ""},
        {"no areas", [](NavGeometry& g) { g.areas.clear(); }, "area table is empty"},
        {"area tag beyond the table", [](NavGeometry& g) { g.triangleAreas[1] = 3; }, "outside the table"},
        {"vertex index beyond the list", [](NavGeometry& g) { g.triangles[0][2] = 99; }, "uses vertex 99"},
        {"missing area tags", [](NavGeometry& g) { g.triangleAreas.pop_back(); }, "area tags"},
        {"cost below one", [](NavGeometry& g) { g.areas[0].cost = 0.5f; }, "at least 1"},
        {"duplicate names",
         [](NavGeometry& g) {
             g.areas.push_back({"Walkable", 1.0f});
         },
         "used twice"},
        {"too many areas",
         [](NavGeometry& g) {
             for (int i = 0; i < kNavMaxAreas; ++i) g.addArea(fmt::format("area{}", i));
         },
         "at most 16"},
        {"not finite", [](NavGeometry& g) { g.vertices[0].y = std::nanf(""); }, "not finite"},
        {"no triangles",
         [](NavGeometry& g) {
             g.triangles.clear();
             g.triangleAreas.clear();
         },
         "no triangles"},
    };
    for (const Case& c : cases) {
        NavGeometry g = base();
        c.change(g);
        std::string why = g.validate();
        if (std::string_view(c.message).empty()) {
            EXPECT_EQ(why, "") << c.name;
        } else {
            EXPECT_NE(why.find(c.message), std::string::npos) << c.name << ": " << why;
            EXPECT_FALSE(g.save(std::filesystem::temp_directory_path() / "never-written.tris")) << c.name;
        }
    }
    NavGeometry g = base();
    EXPECT_EQ(g.addArea("Walkable"), 0);  // an existing name keeps its index
    EXPECT_EQ(g.addArea("DriveAble", 2.0f), 1);
}

}  // namespace
}  // namespace engine
