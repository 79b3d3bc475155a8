// The baked file and the triangle-soup file: round trips, and damaged or foreign files refused
// with a logged error and a mesh that answers nothing.
#include "engine/log/log.h"
#include "engine/navigation/nav_binary.h"
#include "nav_test_util.h"

#include <DetourNavMesh.h>
#include <fmt/format.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace engine {
namespace {

using navtest::SmallGrid;
using navtest::TempDir;

// Shares one baked grid among the tests, so they need not bake their own; callers get a reference
// and must not expect a private copy.
const RoadGrid& grid() {
    return SmallGrid::get().grid;
}

struct Route {
    glm::vec3 from, to;
    NavAreaMask mask;
};

// Needs a mesh that is already loaded, because the masks are looked up by area name. The rows
// cover the whole area set, each named area alone and a goal that cannot be reached, so that
// partial results are compared too.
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
    // Saving goes through a temporary name, and after success that file must be gone.
    EXPECT_FALSE(std::filesystem::exists(dir / "grid.nav.tmp"));

    NavMesh before = navtest::loadedSmallGrid();
    NavMesh after;
    // Starts capturing just before the load, so an error logged by a load that still returns true
    // is noticed.
    log::Capture logs;
    ASSERT_TRUE(after.load(file));
    EXPECT_EQ(logs.count(log::Level::Error, "NavMesh"), 0);
    EXPECT_EQ(after.areas(), before.areas());
    EXPECT_EQ(after.tileCount(), before.tileCount());
    EXPECT_EQ(after.polygonCount(), before.polygonCount());

    for (const Route& r : sampleRoutes(before)) {
        NavPath a = before.findPath(r.from, r.to, r.mask);
        NavPath b = after.findPath(r.from, r.to, r.mask);
        // Two invalid results would also compare equal, so this makes sure that real routes are
        // being compared.
        ASSERT_NE(a.status, NavPathStatus::Invalid);
        EXPECT_EQ(a.status, b.status);
        EXPECT_EQ(a.corners, b.corners);  // bit for bit
    }

    // The data read back is the data written.
    auto reread = NavMeshData::load(file, &error);
    ASSERT_TRUE(reread) << error;
    // Comparing the stored tiles directly also covers bytes that the sample routes above do not
    // happen to touch.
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
    // The offsets in the table, such as 70 and half the size, only make sense in a file clearly
    // larger than its header and settings.
    ASSERT_GT(bytes.size(), 1000u);

    // This is the largest size value, so the comparisons with the file size in damage are false
    // for it and the step is skipped without a separate flag.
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
    // Works on a copy in a fixed order: flip, cut, overwrite, append. Appending last leaves the
    // added bytes in place after any cut.
    auto damage = [&](const Case& c) {
        std::string b = bytes;
        // XOR with a nonzero value changes the byte whatever it held, so the flip cannot turn out
        // to do nothing.
        if (c.flipAt < b.size()) b[c.flipAt] = char(b[c.flipAt] ^ 0x5A);
        if (c.keep < b.size()) b.resize(c.keep);
        // The count is limited to the current size, so a file cut shorter than the overwrite text
        // is handled as well.
        b.replace(0, std::min(c.overwrite.size(), b.size()), c.overwrite);
        b.append(c.append);
        return b;
    };
    for (const Case& c : cases) {
        const auto file = dir / "bad.nav";
        navtest::writeFile(file, damage(c));
        // Each case starts from a mesh that already works, so the checks below prove that a failed
        // load drops the old contents and does not keep answering from them.
        NavMesh mesh = navtest::loadedSmallGrid();
        log::Capture logs;
        EXPECT_FALSE(mesh.load(file)) << c.name;
        // Exactly one message is expected, and the next check requires it to carry the reason. A
        // second message for the same failure would also fail here.
        EXPECT_EQ(logs.count(log::Level::Error, "NavMesh: "), 1) << c.name;
        EXPECT_EQ(logs.count(log::Level::Error, c.why), 1)
            << c.name << ": " << (logs.lines().empty() ? "" : logs.lines()[0].text);
        // Each kind of query has its own empty answer: not loaded, no nearest point, an invalid
        // path and an area index of -1.
        EXPECT_FALSE(mesh.loaded()) << c.name;
        EXPECT_FALSE(mesh.nearestPoint(grid().intersection(1, 1), 5.0f)) << c.name;
        EXPECT_EQ(mesh.findPath(grid().intersection(0, 0), grid().intersection(1, 1)).status,
                  NavPathStatus::Invalid)
            << c.name;
        EXPECT_EQ(mesh.areaIndex("DriveAble"), -1) << c.name;
    }
}

// The checksum is the usual CRC-32, at every length and alignment the eight-byte steps meet.
TEST(NavMeshFile, ChecksumIsTheStandardCrc32) {
    const std::string check = "123456789";
    // The digits 1 to 9 are the customary test input for CRC-32, and this constant is its
    // well-known result, so the check does not rest on the loop below.
    EXPECT_EQ(navbin::crc32({reinterpret_cast<const std::uint8_t*>(check.data()), check.size()}),
              0xCBF43926u);
    std::vector<std::uint8_t> bytes(61);
    // 37 is odd, so the 61 values are all different modulo 256: 11, 48, 85 and so on. Swapped or
    // skipped bytes therefore feed different data into the sum.
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = std::uint8_t(i * 37 + 11);
    // Nine start offsets cover each position within an eight-byte step and one more. The lengths
    // run from zero to the end of the buffer, so each possible remainder after the eight-byte
    // steps occurs.
    for (size_t from = 0; from < 9; ++from)
        for (size_t n = 0; from + n <= bytes.size(); ++n) {
            // The slow reference takes one bit at a time, lowest bit first, and inverts the value
            // at the start and the end. For length zero the two inversions cancel and the checksum
            // is 0.
            std::uint32_t c = 0xFFFFFFFFu;
            for (size_t i = from; i < from + n; ++i) {
                c ^= bytes[i];
                for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            ASSERT_EQ(navbin::crc32({bytes.data() + from, n}), c ^ 0xFFFFFFFFu) << from << "+" << n;
        }
}

TEST(NavMeshFile, MissingFileIsLoggedAndAnswersNothing) {
    TempDir dir;
    NavMesh mesh;
    log::Capture logs;
    EXPECT_FALSE(mesh.load(dir / "nowhere.nav"));
    EXPECT_EQ(logs.count(log::Level::Error, "NavMesh: "), 1);
    // The log must name the file, as the caller only receives false.
    EXPECT_TRUE(logs.contains("nowhere.nav"));
    EXPECT_FALSE(mesh.nearestPoint({0, 0, 0}, 100.0f));
    EXPECT_EQ(mesh.findPath({0, 0, 0}, {1, 0, 1}).status, NavPathStatus::Invalid);
}

// A file with a valid checksum can still carry tiles whose counts lie (written by a faulty or
// hostile tool); Detour would read past them, so they are refused before it sees them.
// Where each list of a Detour tile starts, computed as Detour lays them out.
struct TileLayout {
    dtMeshHeader header;
    std::size_t polys, detail, detailTris, bvTree;

    // Reads the header first, since the later offsets depend on its counts. The tile must be at
    // least as long as the header; this is not checked here.
    explicit TileLayout(const std::vector<std::uint8_t>& tile) {
        std::memcpy(&header, tile.data(), sizeof header);
        // Rounds up to the next multiple of four: 5 becomes 8 and 8 stays 8. Each list is padded
        // separately, so rounding only the total would give wrong offsets.
        auto a4 = [](std::size_t n) { return (n + 3) & ~std::size_t(3); };
        // The vertices lie between the header and the polygons, at three floats or 12 bytes each.
        polys = a4(sizeof(dtMeshHeader)) + a4(12 * std::size_t(header.vertCount));
        // The links sit between the polygons and the detail meshes. They are counted by
        // maxLinkCount, the space reserved for them.
        detail = polys + a4(sizeof(dtPoly) * std::size_t(header.polyCount)) +
                 a4(sizeof(dtLink) * std::size_t(header.maxLinkCount));
        detailTris = detail + a4(sizeof(dtPolyDetail) * std::size_t(header.detailMeshCount)) +
                     a4(12 * std::size_t(header.detailVertCount));
        // A detail triangle takes four bytes, and the search tree follows the padded list.
        bvTree = detailTris + a4(4 * std::size_t(header.detailTriCount));
    }
};

// Copies the value out, lets the callback change it and copies it back, so it works at any offset
// whatever its alignment. The range from at to at + sizeof(T) must lie inside the tile. T is named
// at the call because it cannot be deduced from a lambda.
template <class T>
void patch(std::vector<std::uint8_t>& tile, std::size_t at, const std::function<void(T&)>& change) {
    T value;
    std::memcpy(&value, tile.data() + at, sizeof value);
    change(value);
    std::memcpy(tile.data() + at, &value, sizeof value);
}

TEST(NavMeshFile, InconsistentTilesAreRefusedDespiteAGoodChecksum) {
    const NavMeshData& good = SmallGrid::get().data;
    // The offsets are computed from the first tile and hold for that tile only, which is why the
    // cases that use them patch tiles[0]. The lambdas capture the layout by reference, so it must
    // outlive the table.
    const TileLayout layout(good.tiles[0]);
    struct Case {
        const char* name;
        const char* why;  // part of the logged reason
        std::function<void(NavMeshData&)> damage;
    } cases[] = {
        {"tile cut short", "size does not match",
         [](NavMeshData& d) { d.tiles[0].resize(d.tiles[0].size() - 4); }},
        {"tile shorter than its header", "smaller than its header",
         [](NavMeshData& d) { d.tiles[0].resize(8); }},
        {"polygon count inflated", "size does not match",
         [](NavMeshData& d) {
             // The three counts are raised together so that they still agree with each other. What
             // remains wrong is the size, which is the reason this case expects.
             patch<dtMeshHeader>(d.tiles[0], 0, [](dtMeshHeader& h) {
                 h.polyCount += 1;
                 h.detailMeshCount += 1;
                 h.offMeshBase += 1;
             });
         }},
        {"polygon vertex past the vertices", "past its vertices",
         [&](NavMeshData& d) {
             // Valid vertex indices run from 0 to vertCount - 1, so vertCount is the first one
             // outside.
             patch<dtPoly>(d.tiles[0], layout.polys,
                           [&](dtPoly& p) { p.verts[1] = (unsigned short)layout.header.vertCount; });
         }},
        {"neighbour past the polygons", "neighbour past",
         [&](NavMeshData& d) {
             // Detour stores neighbours one-based, with 0 for none. polyCount is therefore still
             // the last valid polygon and polyCount + 1 the first bad value.
             patch<dtPoly>(d.tiles[0], layout.polys,
                           [&](dtPoly& p) { p.neis[0] = (unsigned short)(layout.header.polyCount + 1); });
         }},
        {"polygon without detail triangles", "without a detail mesh",
         [&](NavMeshData& d) {
             patch<dtPolyDetail>(d.tiles[0], layout.detail, [](dtPolyDetail& pd) { pd.triCount = 0; });
         }},
        {"detail triangle past its vertices", "detail triangle indexing",
         [&](NavMeshData& d) { d.tiles[0][layout.detailTris] = 200; }},
        {"search tree leaf past the polygons", "search tree",
         [&](NavMeshData& d) {
             // Patches the second node of the tree. A non-negative i marks a leaf and holds a
             // polygon index, here well past the last polygon.
             patch<dtBVNode>(d.tiles[0], layout.bvTree + sizeof(dtBVNode),
                             [&](dtBVNode& n) { n.i = layout.header.polyCount + 7; });
         }},
        {"search tree skip past its end", "search tree",
         [&](NavMeshData& d) {
             // A negative i on an inner node tells how many nodes to skip when its box is missed.
             // From the root, a skip of bvNodeCount + 1 goes beyond the end of the tree.
             patch<dtBVNode>(d.tiles[0], layout.bvTree,
                             [&](dtBVNode& n) { n.i = -(layout.header.bvNodeCount + 1); });
         }},
        {"no tiles", "no tiles", [](NavMeshData& d) { d.tiles.clear(); }},
        {"no areas", "0 areas", [](NavMeshData& d) { d.areas.clear(); }},
        {"zero tile width", "out of range", [](NavMeshData& d) { d.tileWidth = 0.0f; }},
        {"two tiles in one place", "refused tile", [](NavMeshData& d) { d.tiles[1] = d.tiles[0]; }},
    };
    TempDir dir;
    for (const Case& c : cases) {
        // A fresh copy for each case keeps the damage from adding up.
        NavMeshData bad = good;
        c.damage(bad);
        // Saving has to succeed, because the checksum must be made over the damaged data.
        // Otherwise the load would stop at the checksum and not reach the check under test.
        ASSERT_TRUE(bad.save(dir / "bad.nav")) << c.name;
        NavMesh mesh;
        log::Capture logs;
        EXPECT_FALSE(mesh.load(dir / "bad.nav")) << c.name;
        EXPECT_EQ(logs.count(log::Level::Error, "NavMesh: "), 1) << c.name;
        EXPECT_EQ(logs.count(log::Level::Error, c.why), 1)
            << c.name << ": " << (logs.lines().empty() ? "" : logs.lines()[0].text);
        EXPECT_FALSE(mesh.nearestPoint(grid().intersection(1, 1), 5.0f)) << c.name;
    }
}

// Random bit flips in tile data that the checksum would not see (as a faulty writer makes):
// each damaged mesh is refused or answers queries, and never crashes.
TEST(NavMeshFile, RandomlyDamagedTilesNeverBreakQueries) {
    const NavMeshData& good = SmallGrid::get().data;
    // The seed is fixed and the raw generator output is used without distributions, so the same
    // sequence comes up on each platform and a failing round can be repeated.
    std::mt19937 rng(20240611);
    int refused = 0, accepted = 0;
    log::Capture logs;
    for (int round = 0; round < 500; ++round) {
        NavMeshData bad = good;
        auto& tile = bad.tiles[rng() % bad.tiles.size()];
        // Makes one to three flips in one tile. Two of them may hit the same bit and cancel, which
        // leaves that tile unchanged and is harmless for the test.
        for (int flips = 1 + int(rng() % 3); flips > 0; --flips) {
            std::size_t at = rng() % tile.size();
            tile[at] = std::uint8_t(tile[at] ^ (1u << (rng() % 8)));
        }
        NavMesh mesh;
        // Hands the data over directly, without a file, so no checksum can catch the flips and
        // only the checks on the tiles themselves decide.
        if (!mesh.loadData(bad)) {
            ++refused;
            continue;
        }
        ++accepted;
        for (int q = 0; q < 8; ++q) {
            // The points are spread over 0 to 159 in x and z, so the queries reach different
            // tiles. Their results are thrown away; what counts is that the calls return.
            glm::vec3 a{float(rng() % 160), 0.5f, float(rng() % 160)},
                b{float(rng() % 160), 0.5f, float(rng() % 160)};
            (void)mesh.nearestPoint(a, 5.0f);
            (void)mesh.findPath(a, b);
        }
    }
    // Both outcomes occur: flips in counts and indices are refused, flips in coordinates load.
    EXPECT_GT(refused, 50);
    // Keeps the test from becoming hollow: if nearly all meshes were refused, hardly any query
    // would run. The two counts add up to 500.
    EXPECT_GT(accepted, 50);
}

TEST(NavGeometryFile, RoundTripAndDamage) {
    TempDir dir;
    const NavGeometry& geo = grid().geometry();
    const auto file = dir / "grid.tris";
    std::string error;
    ASSERT_TRUE(geo.save(file, &error)) << error;
    auto back = NavGeometry::load(file, &error);
    ASSERT_TRUE(back) << error;
    // Each list is compared by itself, so a failure shows which part of the file was not restored.
    EXPECT_EQ(back->areas, geo.areas);
    EXPECT_EQ(back->vertices, geo.vertices);
    EXPECT_EQ(back->triangles, geo.triangles);
    EXPECT_EQ(back->triangleAreas, geo.triangleAreas);

    std::string bytes = navtest::readFile(file);
    // Flips one bit near the end of the file and keeps its length, so the size still fits and the
    // checksum is what has to notice.
    bytes[bytes.size() - 3] ^= 0x10;
    navtest::writeFile(file, bytes);
    EXPECT_FALSE(NavGeometry::load(file, &error));
    EXPECT_NE(error.find("checksum"), std::string::npos) << error;
}

TEST(NavGeometry, ValidationNamesTheFault) {
    // Builds a small geometry that validates. Each case changes it in one respect, so the reported
    // fault can be traced to that change.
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
             // Pushes the entry directly because addArea returns the existing index for a known
             // name and would not create the duplicate.
             g.areas.push_back({"Walkable", 1.0f});
         },
         "used twice"},
        {"too many areas",
         [](NavGeometry& g) {
             // The base already has one area, so adding kNavMaxAreas new names ends one above the
             // limit.
             for (int i = 0; i < kNavMaxAreas; ++i) g.addArea(fmt::format("area{}", i));
         },
         "at most 16"},
        {"not finite", [](NavGeometry& g) { g.vertices[0].y = std::nanf(""); }, "not finite"},
        {"no triangles",
         [](NavGeometry& g) {
             // Both lists are emptied together; clearing only the triangles would leave surplus
             // tags, which is a different fault.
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
            // Looks for a fragment, so the message may carry more detail such as an index or a
            // name.
            EXPECT_NE(why.find(c.message), std::string::npos) << c.name << ": " << why;
            // An invalid geometry must also be refused by save, so no file is expected under this
            // name.
            EXPECT_FALSE(g.save(std::filesystem::temp_directory_path() / "never-written.tris")) << c.name;
        }
    }
    NavGeometry g = base();
    // The index is the position in the area table, so the next new name below gets 1.
    EXPECT_EQ(g.addArea("Walkable"), 0);  // an existing name keeps its index
    EXPECT_EQ(g.addArea("DriveAble", 2.0f), 1);
}

}  // namespace
}  // namespace engine
