/*
 * Turns a triangle soup into a set of Detour tiles. buildNavMesh checks its input, tags each
 * triangle as walkable or blocking, converts the settings from metres to cells and sorts the
 * triangles into tiles. Worker threads then run buildTile once per tile, reading one shared Job
 * that nobody changes while they run and writing to separate result slots. The results are
 * gathered in tile order after the threads have joined, and one failed tile fails the whole bake.
 */
#include "engine/navigation/nav_builder.h"

#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <Recast.h>
#include <fmt/format.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <thread>

namespace engine {
namespace {

// Recast reserves area 0 for "not walkable", so area index i is carried as i + 1 during the
// voxel stages and turned back into i (and the flag bit i) for Detour.
constexpr unsigned char toRecastArea(int index) {
    return (unsigned char)(index + 1);
}

// Recast objects come from its own allocator, so each type has to go back through its matching
// free call. One overload per type lets a single deleter serve them all, on early returns too.
struct RecastDeleter {
    void operator()(rcHeightfield* p) const { rcFreeHeightField(p); }
    void operator()(rcCompactHeightfield* p) const { rcFreeCompactHeightfield(p); }
    void operator()(rcContourSet* p) const { rcFreeContourSet(p); }
    void operator()(rcPolyMesh* p) const { rcFreePolyMesh(p); }
    void operator()(rcPolyMeshDetail* p) const { rcFreePolyMeshDetail(p); }
};
template <class T>
using RcPtr = std::unique_ptr<T, RecastDeleter>;

// Recast reports problems through its context; keep the last error for our message.
class BuildContext : public rcContext {
  public:
    // The flag turns logging on; without it the base class drops messages before they reach doLog.
    BuildContext() : rcContext(true) {}
    std::string lastError;

  protected:
    // Each error overwrites the one before. The length is clamped because a negative one would
    // turn into a huge size.
    void doLog(const rcLogCategory category, const char* msg, const int len) override {
        if (category == RC_LOG_ERROR) lastError.assign(msg, std::size_t(std::max(len, 0)));
    }
};

// What all tiles share. It refers to the caller's settings and to local vectors of buildNavMesh,
// so it must not outlive that call.
struct Job {
    const NavBuildSettings& s;
    rcConfig base;  // shared part of the per-tile config
    glm::vec3 bmin;
    glm::vec3 bmax;
    float tileWorld;
    int tilesX;
    const std::vector<float>* triVerts;             // 9 floats per triangle
    const std::vector<unsigned char>* triAreas;     // Recast area per triangle
    std::vector<std::vector<int>> trianglesOfTile;  // triangle indices touching each tile
};

// Empty data with an empty error is a valid outcome: the tile has nothing to walk on and is
// skipped.
struct TileResult {
    std::vector<std::uint8_t> data;
    int polygons = 0;
    std::string error;
};

// Runs one tile through voxels, regions, contours and polygons to Detour data. It touches only its
// own locals and the read-only job, which is what lets several calls run at once.
TileResult buildTile(const Job& job, int tx, int tz) {
    TileResult out;
    const std::vector<int>& tris = job.trianglesOfTile[std::size_t(tz * job.tilesX + tx)];
    if (tris.empty()) return out;

    BuildContext ctx;
    rcConfig cfg = job.base;
    // The bounds reach a border past the tile on each side, so that erosion and regions at the
    // edge see the neighbours' geometry. With the defaults the border is 5 cells, or 1.25 m, so a
    // 64 m tile voxelises 66.5 m, which is the 266 cells of cfg.width.
    cfg.bmin[0] = job.bmin.x + float(tx) * job.tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmin[1] = job.bmin.y;
    cfg.bmin[2] = job.bmin.z + float(tz) * job.tileWorld - float(cfg.borderSize) * cfg.cs;
    cfg.bmax[0] = job.bmin.x + float(tx + 1) * job.tileWorld + float(cfg.borderSize) * cfg.cs;
    cfg.bmax[1] = job.bmax.y;
    cfg.bmax[2] = job.bmin.z + float(tz + 1) * job.tileWorld + float(cfg.borderSize) * cfg.cs;

    // Reports the stage along with Recast's last error, if there was one, and drops the data so
    // that a failed tile cannot pass for a finished one.
    auto fail = [&](const char* stage) {
        out.error = fmt::format("tile ({}, {}): {} failed{}{}", tx, tz, stage,
                                ctx.lastError.empty() ? "" : ": ", ctx.lastError);
        out.data.clear();
        return out;
    };

    RcPtr<rcHeightfield> solid(rcAllocHeightfield());
    if (!solid ||
        !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
        return fail("heightfield");
    std::vector<float> verts;
    std::vector<unsigned char> areas;
    verts.reserve(tris.size() * 9);
    areas.reserve(tris.size());
    // The rasteriser call used here takes no indices: it expects three consecutive vertices per
    // triangle, with the areas in the same order.
    for (int t : tris) {
        const float* v = job.triVerts->data() + std::size_t(t) * 9;
        verts.insert(verts.end(), v, v + 9);
        areas.push_back((*job.triAreas)[std::size_t(t)]);
    }
    if (!rcRasterizeTriangles(&ctx, verts.data(), areas.data(), int(areas.size()), *solid, cfg.walkableClimb))
        return fail("rasterisation");
    // This filter can make spans walkable again, while the next two only take walkability away.
    // Run after them, it could undo what they removed.
    rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
    rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
    rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

    RcPtr<rcCompactHeightfield> chf(rcAllocCompactHeightfield());
    if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
        return fail("compact heightfield");
    // The compact form replaces the voxel columns from here on; freeing them early lowers the peak
    // memory, which counts once per running thread.
    solid.reset();
    if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("erosion");
    // Watershed regions give the best-shaped polygons for string pulling; tiles keep it cheap.
    if (!rcBuildDistanceField(&ctx, *chf)) return fail("distance field");
    // Cells in the border get no polygons, so neighbouring tiles meet at the tile edge instead of
    // overlapping.
    if (!rcBuildRegions(&ctx, *chf, cfg.borderSize, cfg.minRegionArea, cfg.mergeRegionArea))
        return fail("regions");

    RcPtr<rcContourSet> cset(rcAllocContourSet());
    if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
        return fail("contours");
    // The surface may be gone after erosion and region filtering. That makes an empty tile, not an
    // error.
    if (cset->nconts == 0) return out;
    RcPtr<rcPolyMesh> pmesh(rcAllocPolyMesh());
    if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("polygon mesh");
    RcPtr<rcPolyMeshDetail> dmesh(rcAllocPolyMeshDetail());
    if (!dmesh ||
        !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
        return fail("detail mesh");
    // The detail mesh still sampled heights from the compact field, so neither object could be
    // freed before this point.
    chf.reset();
    cset.reset();
    if (pmesh->npolys == 0) return out;
    // Polygon vertices are 16-bit indices and 0xFFFF marks an unused slot. Checking here gives a
    // message that says what to change.
    if (pmesh->nverts >= 0xFFFF) {
        out.error = fmt::format("tile ({}, {}) has {} vertices, more than a tile holds; use smaller tiles",
                                tx, tz, pmesh->nverts);
        return out;
    }

    for (int i = 0; i < pmesh->npolys; ++i) {
        // Recast area 3 becomes index 2 and sets flag bit 2. The flags must be filled in, since a
        // Detour filter passes only polygons that share a flag with its include mask.
        int index = pmesh->areas[i] - 1;
        pmesh->areas[i] = (unsigned char)index;
        pmesh->flags[i] = (unsigned short)navAreaBit(index);
    }

    // Recast rounds a surface's height up to the next cell top, so the mesh floats (0, ch] above
    // it; lowering the tile by half a cell centres that error. The detail vertices also carry an
    // extra cell of lift that the polygon vertices lack; it is taken off so both agree.
    const float halfCell = cfg.ch * 0.5f;
    // With 0.1 m cells each detail vertex drops by 0.15 m: 0.1 for the extra lift and 0.05 for the
    // half cell.
    for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= cfg.ch + halfCell;

    dtNavMeshCreateParams params{};
    params.verts = pmesh->verts;
    params.vertCount = pmesh->nverts;
    params.polys = pmesh->polys;
    params.polyAreas = pmesh->areas;
    params.polyFlags = pmesh->flags;
    params.polyCount = pmesh->npolys;
    params.nvp = pmesh->nvp;
    params.detailMeshes = dmesh->meshes;
    params.detailVerts = dmesh->verts;
    params.detailVertsCount = dmesh->nverts;
    params.detailTris = dmesh->tris;
    params.detailTriCount = dmesh->ntris;
    // These three are in metres, unlike the cell counts in cfg.
    params.walkableHeight = job.s.agentHeight;
    params.walkableRadius = job.s.agentRadius;
    params.walkableClimb = job.s.agentMaxClimb;
    params.tileX = tx;
    params.tileY = tz;
    params.tileLayer = 0;
    rcVcopy(params.bmin, pmesh->bmin);
    rcVcopy(params.bmax, pmesh->bmax);
    // Polygon vertices are stored as whole cells above bmin, so half a cell cannot be taken off
    // them directly. Lowering the bounds moves them by the same amount as the detail vertices.
    params.bmin[1] -= halfCell;
    params.bmax[1] -= halfCell;
    params.cs = cfg.cs;
    params.ch = cfg.ch;
    params.buildBvTree = true;

    unsigned char* data = nullptr;
    int size = 0;
    if (!dtCreateNavMeshData(&params, &data, &size)) return fail("Detour tile data");
    // The buffer belongs to Detour's allocator; it is copied so the result can live in an ordinary
    // vector, then released with dtFree.
    out.data.assign(data, data + size);
    dtFree(data);
    out.polygons = pmesh->npolys;
    return out;
}

// The fewest bits that can number v things: 1 gives 0, 5 gives 3, 256 gives 8.
int bitsFor(unsigned v) {
    int bits = 0;
    while ((1u << bits) < v) ++bits;
    return bits;
}

// Returns an empty string when the settings pass. Conditions are written as !(x >= 0) because NaN
// fails every comparison and is refused that way too.
std::string checkSettings(const NavBuildSettings& s) {
    auto positive = [](float v) { return std::isfinite(v) && v > 0.0f; };
    if (!positive(s.cellSize) || !positive(s.cellHeight)) return "cell size and height must be positive";
    if (!positive(s.agentHeight) || !(s.agentRadius >= 0.0f) || !(s.agentMaxClimb >= 0.0f))
        return "agent height must be positive, radius and climb not negative";
    if (!(s.agentMaxSlope >= 0.0f && s.agentMaxSlope < 90.0f)) return "slope must be in [0, 90) degrees";
    if (!(s.tileSize >= 0.0f) || !std::isfinite(s.tileSize)) return "tile size must be 0 or positive";
    if (s.tileSize > 0.0f && s.tileSize / s.cellSize < 16.0f) return "a tile must be at least 16 cells wide";
    return {};
}

}  // namespace

std::optional<NavMeshData> buildNavMesh(const NavGeometry& geometry, const NavBuildSettings& s,
                                        std::string* error, NavBuildStats* stats) {
    auto fail = [&](std::string why) -> std::optional<NavMeshData> {
        if (error) *error = std::move(why);
        return std::nullopt;
    };
    // This has to come first: the loops below index vertices and area tags without further checks.
    if (std::string why = geometry.validate(); !why.empty()) return fail(why);
    if (std::string why = checkSettings(s); !why.empty()) return fail(why);

    // Per-triangle Recast areas, slope-tested without regard to winding.
    const float minUp = std::cos(glm::radians(s.agentMaxSlope));
    std::vector<float> triVerts;
    std::vector<unsigned char> triAreas;
    triVerts.reserve(geometry.triangles.size() * 9);
    triAreas.reserve(geometry.triangles.size());
    glm::vec3 bmin(std::numeric_limits<float>::max());
    glm::vec3 bmax(std::numeric_limits<float>::lowest());
    bool anyWalkable = false;
    for (std::size_t t = 0; t < geometry.triangles.size(); ++t) {
        const auto& tri = geometry.triangles[t];
        glm::vec3 a = geometry.vertices[tri[0]], b = geometry.vertices[tri[1]], c = geometry.vertices[tri[2]];
        for (const glm::vec3& v : {a, b, c}) {
            triVerts.insert(triVerts.end(), {v.x, v.y, v.z});
            bmin = glm::min(bmin, v);
            bmax = glm::max(bmax, v);
        }
        unsigned char area = RC_NULL_AREA;
        std::uint8_t tag = geometry.triangleAreas[t];
        glm::vec3 n = glm::cross(b - a, c - a);
        float len = glm::length(n);
        // The normal's y over its length is the cosine of the slope, 1 for a floor and 0 for a
        // wall; the 45 degree default needs about 0.707. Slivers without a usable normal stay
        // unwalkable. Rejected triangles are still kept, because they block.
        if (tag != kNavObstacle && len > 1e-12f && std::abs(n.y) / len >= minUp) area = toRecastArea(tag);
        anyWalkable = anyWalkable || area != RC_NULL_AREA;
        triAreas.push_back(area);
    }
    if (!anyWalkable) return fail("no walkable triangle: every triangle is an obstacle or too steep");

    rcConfig base{};
    base.cs = s.cellSize;
    base.ch = s.cellHeight;
    base.walkableSlopeAngle = s.agentMaxSlope;
    // Height and radius round up and climb rounds down, so rounding to cells never grants the
    // agent more than was asked. The defaults give 18, 4 and 2 cells.
    base.walkableHeight = int(std::ceil(s.agentHeight / s.cellHeight));
    base.walkableClimb = int(std::floor(s.agentMaxClimb / s.cellHeight));
    base.walkableRadius = int(std::ceil(s.agentRadius / s.cellSize));
    base.maxEdgeLen = int(s.edgeMaxLength / s.cellSize);
    base.maxSimplificationError = s.edgeMaxError;
    // The settings are side lengths in cells but Recast wants areas: 8 becomes 64 and 20 becomes
    // 400.
    base.minRegionArea = int(s.regionMinSize * s.regionMinSize);
    base.mergeRegionArea = int(s.regionMergeSize * s.regionMergeSize);
    base.maxVertsPerPoly = DT_VERTS_PER_POLYGON;
    // Cells become metres here, 6 x 0.25 = 1.5 m; a distance under 0.9 cells turns the sampling
    // off.
    base.detailSampleDist = s.detailSampleDistance < 0.9f ? 0.0f : s.cellSize * s.detailSampleDistance;
    base.detailSampleMaxError = s.cellHeight * s.detailSampleMaxError;
    // Erosion reaches walkableRadius cells inwards, so the border must be wider than that; three
    // more cells leave some margin.
    base.borderSize = base.walkableRadius + 3;

    int gridW = 0, gridH = 0;
    rcCalcGridSize(&bmin.x, &bmax.x, s.cellSize, &gridW, &gridH);
    // A tile is a whole number of cells: 10.1 m at 0.25 m gives 40 cells, and tileWorld below is
    // then 10 m. Later steps must use tileWorld, not the setting.
    int tileCells = s.tileSize > 0.0f ? int(s.tileSize / s.cellSize) : std::max(gridW, gridH);
    base.tileSize = tileCells;
    base.width = tileCells + base.borderSize * 2;
    base.height = tileCells + base.borderSize * 2;
    float tileWorld = float(tileCells) * s.cellSize;
    // Rounds up so a partial tile still counts: 300 cells in tiles of 256 make 2. A side without
    // extent still gets one tile.
    int tilesX = std::max(1, (gridW + tileCells - 1) / tileCells);
    int tilesZ = std::max(1, (gridH + tileCells - 1) / tileCells);

    // 32-bit polygon references: tile bits + polygon bits may use at most 22 of them.
    int tileBits = bitsFor(unsigned(tilesX * tilesZ));
    if (tileBits > 14)
        return fail(fmt::format("{} x {} tiles are too many; use larger tiles", tilesX, tilesZ));
    // 20 x 20 tiles take 9 bits, leaving 13, or 8192 polygons per tile. At the limit of 14 tile
    // bits only 256 remain.
    int polyBits = 22 - tileBits;

    Job job{s, base, bmin, bmax, tileWorld, tilesX, &triVerts, &triAreas, {}};
    job.trianglesOfTile.resize(std::size_t(tilesX * tilesZ));
    const float border = float(base.borderSize) * s.cellSize;
    // Puts each triangle in every tile whose padded bounds its box may touch. With 64 m tiles and
    // a 1.25 m border, one spanning x 63 to 63.5 from the origin widens to 61.75 to 64.75 and goes
    // to tiles 0 and 1. The clamps drop the tiles past the grid's edge.
    for (std::size_t t = 0; t < triAreas.size(); ++t) {
        const float* v = triVerts.data() + t * 9;
        float minX = std::min({v[0], v[3], v[6]}) - border, maxX = std::max({v[0], v[3], v[6]}) + border;
        float minZ = std::min({v[2], v[5], v[8]}) - border, maxZ = std::max({v[2], v[5], v[8]}) + border;
        int x0 = std::max(0, int(std::floor((minX - bmin.x) / tileWorld)));
        int x1 = std::min(tilesX - 1, int(std::floor((maxX - bmin.x) / tileWorld)));
        int z0 = std::max(0, int(std::floor((minZ - bmin.z) / tileWorld)));
        int z1 = std::min(tilesZ - 1, int(std::floor((maxZ - bmin.z) / tileWorld)));
        for (int z = z0; z <= z1; ++z)
            for (int x = x0; x <= x1; ++x) job.trianglesOfTile[std::size_t(z * tilesX + x)].push_back(int(t));
    }

    // One slot per tile, sized before the threads start, so workers write to different elements
    // and need no lock.
    std::vector<TileResult> results(std::size_t(tilesX * tilesZ));
    std::atomic<int> next{0};
    auto worker = [&] {
        // The atomic increment hands each index to exactly one worker, and a thread with cheap
        // tiles simply takes more of them.
        for (int i = next++; i < tilesX * tilesZ; i = next++)
            results[std::size_t(i)] = buildTile(job, i % tilesX, i / tilesX);
    };
    // hardware_concurrency may return 0 when the count is unknown.
    int threads = s.threads > 0 ? s.threads : int(std::max(1u, std::thread::hardware_concurrency()));
    threads = std::min(threads, tilesX * tilesZ);
    if (threads <= 1) {
        worker();
    } else {
        std::vector<std::thread> pool;
        for (int i = 0; i < threads; ++i) pool.emplace_back(worker);
        for (auto& th : pool) th.join();
    }

    NavMeshData data;
    data.areas = geometry.areas;
    data.settings = s;
    data.origin = bmin;
    data.tileWidth = tileWorld;
    data.tileHeight = tileWorld;
    // The limits are powers of two from the bit split, so there can be more room than tiles: 400
    // tiles give 512.
    data.maxTiles = 1 << tileBits;
    data.maxPolysPerTile = 1 << polyBits;
    NavBuildStats st;
    st.tilesX = tilesX;
    st.tilesZ = tilesZ;
    // Going by index rather than by finishing order keeps the output and the reported error the
    // same for any thread count.
    for (TileResult& r : results) {
        if (!r.error.empty()) return fail(r.error);
        if (r.data.empty()) continue;
        if (r.polygons > data.maxPolysPerTile)
            return fail(fmt::format("a tile has {} polygons, at most {} fit; use smaller tiles", r.polygons,
                                    data.maxPolysPerTile));
        st.tilesWithPolys++;
        st.polygons += r.polygons;
        st.bytes += r.data.size();
        data.tiles.push_back(std::move(r.data));
    }
    if (data.tiles.empty()) return fail("the bake produced no walkable polygons");
    // Written only on success; a failed bake leaves the caller's stats as they were.
    if (stats) *stats = st;
    return data;
}

}  // namespace engine
