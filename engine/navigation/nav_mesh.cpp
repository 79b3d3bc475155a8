#include "engine/navigation/nav_mesh.h"

#include "engine/log/log.h"
#include "engine/navigation/nav_builder.h"

#include <DetourAlloc.h>
#include <DetourCommon.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>
#include <DetourNode.h>
#include <glm/glm.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <utility>

namespace engine {

static_assert(sizeof(dtPolyRef) == sizeof(std::uint32_t), "Detour built with 64-bit polygon references");
static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "corners are copied from Detour's float triples");

namespace {

// Detour trusts tile data completely: a count that disagrees with the tile's size, or an index
// past the end of a list, is read out of bounds during queries. The checksum catches damage;
// this catches a tile that was written wrong, so a bad file is refused instead of crashing.
bool tileLooksSound(const std::vector<std::uint8_t>& blob, int maxPolys, std::string& why) {
    auto refuse = [&](const char* reason) {
        why = reason;
        return false;
    };
    if (blob.size() < sizeof(dtMeshHeader)) return refuse("tile smaller than its header");
    dtMeshHeader h;
    std::memcpy(&h, blob.data(), sizeof h);
    if (h.magic != DT_NAVMESH_MAGIC || h.version != DT_NAVMESH_VERSION)
        return refuse("tile with a foreign magic or version");
    for (int n : {h.polyCount, h.vertCount, h.maxLinkCount, h.detailMeshCount, h.detailVertCount,
                  h.detailTriCount, h.bvNodeCount, h.offMeshConCount})
        if (n < 0 || n > (1 << 24)) return refuse("tile with impossible counts");
    // Our bakes make no off-mesh links, so every polygon is a ground polygon with a detail mesh.
    if (h.offMeshConCount != 0 || h.offMeshBase != h.polyCount) return refuse("tile with off-mesh links");
    if (h.polyCount < 1 || h.polyCount > maxPolys) return refuse("tile polygon count out of range");
    if (h.detailMeshCount != h.polyCount) return refuse("tile detail meshes do not match its polygons");

    auto a4 = [](std::size_t n) { return (n + 3) & ~std::size_t(3); };
    const std::size_t vertsAt = a4(sizeof(dtMeshHeader));
    const std::size_t polysAt = vertsAt + a4(sizeof(float) * 3 * std::size_t(h.vertCount));
    const std::size_t linksAt = polysAt + a4(sizeof(dtPoly) * std::size_t(h.polyCount));
    const std::size_t detailAt = linksAt + a4(sizeof(dtLink) * std::size_t(h.maxLinkCount));
    const std::size_t detailVertsAt = detailAt + a4(sizeof(dtPolyDetail) * std::size_t(h.detailMeshCount));
    const std::size_t detailTrisAt = detailVertsAt + a4(sizeof(float) * 3 * std::size_t(h.detailVertCount));
    const std::size_t bvAt = detailTrisAt + a4(4 * std::size_t(h.detailTriCount));
    const std::size_t end = bvAt + a4(sizeof(dtBVNode) * std::size_t(h.bvNodeCount));
    if (end != blob.size()) return refuse("tile size does not match its header");

    for (int i = 0; i < h.polyCount; ++i) {
        dtPoly poly;
        std::memcpy(&poly, blob.data() + polysAt + sizeof(dtPoly) * std::size_t(i), sizeof poly);
        if (poly.getType() != DT_POLYTYPE_GROUND) return refuse("tile with a polygon of unknown type");
        if (poly.vertCount < 3 || poly.vertCount > DT_VERTS_PER_POLYGON)
            return refuse("tile polygon with a wrong vertex count");
        for (int v = 0; v < poly.vertCount; ++v) {
            if (poly.verts[v] >= h.vertCount) return refuse("tile polygon indexing past its vertices");
            unsigned short nei = poly.neis[v];
            if (nei != 0 && !(nei & DT_EXT_LINK) && nei > h.polyCount)
                return refuse("tile polygon with a neighbour past its polygons");
        }
        dtPolyDetail pd;
        std::memcpy(&pd, blob.data() + detailAt + sizeof(dtPolyDetail) * std::size_t(i), sizeof pd);
        // Height lookups assume every polygon has at least one detail triangle.
        if (pd.triCount < 1) return refuse("tile polygon without a detail mesh");
        if (std::size_t(pd.vertBase) + pd.vertCount > std::size_t(h.detailVertCount) ||
            std::size_t(pd.triBase) + pd.triCount > std::size_t(h.detailTriCount))
            return refuse("tile detail mesh indexing past its data");
        for (unsigned t = 0; t < pd.triCount; ++t) {
            const std::uint8_t* tri = blob.data() + detailTrisAt + 4 * (std::size_t(pd.triBase) + t);
            for (int k = 0; k < 3; ++k)
                if (tri[k] >= poly.vertCount + pd.vertCount)
                    return refuse("tile detail triangle indexing past its vertices");
        }
    }
    for (int i = 0; i < h.bvNodeCount; ++i) {
        dtBVNode node;
        std::memcpy(&node, blob.data() + bvAt + sizeof(dtBVNode) * std::size_t(i), sizeof node);
        // A leaf names a polygon; an inner node says how many nodes to skip past its subtree.
        if (node.i >= 0 ? node.i >= h.polyCount : std::int64_t(i) - node.i > h.bvNodeCount)
            return refuse("tile search tree indexing past its data");
    }
    return true;
}

}  // namespace

struct NavMesh::Nearest {
    dtPolyRef ref = 0;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
};

NavMesh::NavMesh() = default;
NavMesh::~NavMesh() {
    clear();
}

NavMesh::NavMesh(NavMesh&& o) noexcept {
    *this = std::move(o);
}

NavMesh& NavMesh::operator=(NavMesh&& o) noexcept {
    if (this != &o) {
        clear();
        mesh_ = std::exchange(o.mesh_, nullptr);
        query_ = std::exchange(o.query_, nullptr);
        pathPolys_ = std::move(o.pathPolys_);
        straight_ = std::move(o.straight_);
        areas_ = std::move(o.areas_);
        maxSearchNodes_ = o.maxSearchNodes_;
        filterReady_ = false;
    }
    return *this;
}

void NavMesh::clear() {
    if (query_) dtFreeNavMeshQuery(query_);
    if (mesh_) dtFreeNavMesh(mesh_);
    query_ = nullptr;
    mesh_ = nullptr;
    areas_.clear();
    filterReady_ = false;
}

bool NavMesh::fail(std::string_view why) {
    log::error("NavMesh: {}", why);
    clear();
    return false;
}

bool NavMesh::load(const std::filesystem::path& path) {
    clear();
    std::string error;
    auto data = NavMeshData::load(path, &error);
    if (!data) return fail(fmt::format("cannot load navigation mesh {}", error));
    if (!loadData(*data)) return false;
    log::info("NavMesh: loaded '{}' ({} tiles, {} polygons, {} areas)", path.string(), tileCount(),
              polygonCount(), areas_.size());
    return true;
}

bool NavMesh::loadData(const NavMeshData& data) {
    clear();
    auto finite = [](float v) { return std::isfinite(v); };
    if (!finite(data.origin.x) || !finite(data.origin.y) || !finite(data.origin.z) ||
        !(data.tileWidth > 0.0f) || !(data.tileHeight > 0.0f) || !finite(data.tileWidth) ||
        !finite(data.tileHeight) || data.maxTiles < 1 || data.maxTiles > (1 << 14) ||
        data.maxPolysPerTile < 1 || data.maxPolysPerTile > (1 << 22))
        return fail("navigation mesh parameters out of range");
    if (data.areas.empty() || data.areas.size() > std::size_t(kNavMaxAreas))
        return fail(
            fmt::format("navigation mesh has {} areas (1 to {} expected)", data.areas.size(), kNavMaxAreas));
    if (data.tiles.empty()) return fail("navigation mesh has no tiles");
    if (data.tiles.size() > std::size_t(data.maxTiles))
        return fail("navigation mesh has more tiles than room");

    dtNavMeshParams params{};
    params.orig[0] = data.origin.x;
    params.orig[1] = data.origin.y;
    params.orig[2] = data.origin.z;
    params.tileWidth = data.tileWidth;
    params.tileHeight = data.tileHeight;
    params.maxTiles = data.maxTiles;
    params.maxPolys = data.maxPolysPerTile;
    mesh_ = dtAllocNavMesh();
    if (!mesh_ || dtStatusFailed(mesh_->init(&params))) return fail("Detour refused the mesh parameters");

    for (std::size_t i = 0; i < data.tiles.size(); ++i) {
        const auto& blob = data.tiles[i];
        std::string why;
        if (!tileLooksSound(blob, data.maxPolysPerTile, why)) return fail(fmt::format("tile {}: {}", i, why));
        // Detour links tiles by writing into their data, so it gets its own copy to own.
        auto* copy = static_cast<unsigned char*>(dtAlloc(blob.size(), DT_ALLOC_PERM));
        if (!copy) return fail("out of memory");
        std::memcpy(copy, blob.data(), blob.size());
        dtStatus st = mesh_->addTile(copy, int(blob.size()), DT_TILE_FREE_DATA, 0, nullptr);
        if (dtStatusFailed(st)) {
            dtFree(copy);
            return fail(fmt::format("Detour refused tile {} (status 0x{:x})", i, st));
        }
    }
    query_ = dtAllocNavMeshQuery();
    if (!query_ || dtStatusFailed(query_->init(mesh_, searchNodes())))
        return fail("cannot make the query object");
    areas_ = data.areas;
    for (NavArea& a : areas_)
        if (!(a.cost >= 1.0f) || !std::isfinite(a.cost)) a.cost = 1.0f;
    filterReady_ = false;
    pathPolys_.resize(kMaxPathPolygons);
    straight_.resize(std::size_t(kMaxPathPolygons) * 3);
    return true;
}

bool NavMesh::buildFromTriangles(const NavGeometry& geometry, const NavBuildSettings& settings) {
    clear();
    std::string error;
    auto data = buildNavMesh(geometry, settings, &error);
    if (!data) return fail(fmt::format("bake failed: {}", error));
    return loadData(*data);
}

int NavMesh::tileCount() const {
    if (!mesh_) return 0;
    int n = 0;
    const dtNavMesh& m = *mesh_;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) ++n;
    return n;
}

int NavMesh::polygonCount() const {
    if (!mesh_) return 0;
    int n = 0;
    const dtNavMesh& m = *mesh_;
    for (int i = 0; i < m.getMaxTiles(); ++i)
        if (const dtMeshTile* t = m.getTile(i); t && t->header) n += t->header->polyCount;
    return n;
}

int NavMesh::areaIndex(std::string_view name) const {
    for (std::size_t i = 0; i < areas_.size(); ++i)
        if (areas_[i].name == name) return int(i);
    return -1;
}

float NavMesh::areaCost(int index) const {
    return index >= 0 && std::size_t(index) < areas_.size() ? areas_[std::size_t(index)].cost : 1.0f;
}

void NavMesh::setAreaCost(int index, float cost) {
    if (index < 0 || std::size_t(index) >= areas_.size()) {
        log::warn("NavMesh: no area {} to set the cost of", index);
        return;
    }
    if (!(cost >= 1.0f) || !std::isfinite(cost)) {
        // Costs below 1 would make the search's distance estimate overshoot and miss shorter routes.
        log::warn("NavMesh: area cost {} raised to 1", cost);
        cost = 1.0f;
    }
    areas_[std::size_t(index)].cost = cost;
    filterReady_ = false;
}

const dtQueryFilter& NavMesh::filterFor(NavAreaMask mask) const {
    // Every query of a route plan asks with the same mask: the filter is built once for it.
    if (!filter_) filter_ = std::make_unique<dtQueryFilter>();
    if (!filterReady_ || filterMask_ != mask) {
        makeFilter(mask, *filter_);
        filterMask_ = mask;
        filterReady_ = true;
    }
    return *filter_;
}

void NavMesh::makeFilter(NavAreaMask mask, dtQueryFilter& filter) const {
    filter.setIncludeFlags((unsigned short)(mask & 0xFFFFu));
    filter.setExcludeFlags(0);
    for (std::size_t i = 0; i < areas_.size(); ++i) filter.setAreaCost(int(i), areas_[i].cost);
}

bool NavMesh::nearestPoly(glm::vec3 point, float maxDistance, const dtQueryFilter& filter,
                          Nearest& out) const {
    // Detour ranks polygons under the point by height alone; the straight-line distance is what
    // the caller's radius means, so the candidates are ranked here.
    struct Collector : dtPolyQuery {
        const dtNavMeshQuery* q;
        glm::vec3 centre;
        float best;
        Nearest* result;
        void process(const dtMeshTile*, dtPoly**, dtPolyRef* refs, int count) override {
            for (int i = 0; i < count; ++i) {
                glm::vec3 p;
                if (dtStatusFailed(q->closestPointOnPoly(refs[i], &centre.x, &p.x, nullptr))) continue;
                float d = glm::distance(p, centre);
                if (d < best) {
                    best = d;
                    result->ref = refs[i];
                    result->point = p;
                    result->distance = d;
                }
            }
        }
    };
    if (!query_ || !(maxDistance >= 0.0f) || !std::isfinite(point.x) || !std::isfinite(point.y) ||
        !std::isfinite(point.z))
        return false;
    Collector c;
    c.q = query_;
    c.centre = point;
    c.best = std::nextafter(std::min(maxDistance, 1e6f), std::numeric_limits<float>::max());
    c.result = &out;
    out.ref = 0;
    float ext[3] = {c.best, c.best, c.best};
    if (dtStatusFailed(query_->queryPolygons(&point.x, ext, &filter, &c))) return false;
    return out.ref != 0;
}

std::optional<NavHit> NavMesh::nearestPoint(glm::vec3 point, float maxDistance, NavAreaMask mask) const {
    if (!query_) return std::nullopt;
    const dtQueryFilter& filter = filterFor(mask);
    Nearest n;
    if (!nearestPoly(point, maxDistance, filter, n)) return std::nullopt;
    unsigned char area = 0;
    mesh_->getPolyArea(n.ref, &area);
    return NavHit{n.point, n.distance, int(area), n.ref};
}

NavPath NavMesh::findPath(glm::vec3 from, glm::vec3 to, NavAreaMask mask) const {
    NavPath path;
    findPath(from, to, mask, path);
    return path;
}

// Both ends found by `findEnd`, then the search; an end that is not found leaves an invalid path.
template <class FindEnd>
void NavMesh::routeBetween(NavAreaMask mask, NavPath& out, const FindEnd& findEnd) const {
    out.status = NavPathStatus::Invalid;
    out.corners.clear();
    out.polygons.clear();
    if (!query_) return;
    const dtQueryFilter& filter = filterFor(mask);
    Nearest start, end;
    if (!findEnd(filter, start, end)) return;
    route(start, end, filter, out);
}

void NavMesh::findPath(glm::vec3 from, glm::vec3 to, NavAreaMask mask, NavPath& out) const {
    routeBetween(mask, out, [&](const dtQueryFilter& filter, Nearest& start, Nearest& end) {
        return nearestPoly(from, kPathEndSnapDistance, filter, start) &&
               nearestPoly(to, kPathEndSnapDistance, filter, end);
    });
}

void NavMesh::findPath(const NavHit& from, const NavHit& to, NavAreaMask mask, NavPath& out) const {
    routeBetween(mask, out, [&](const dtQueryFilter& filter, Nearest& start, Nearest& end) {
        return endFromHit(from, filter, start) && endFromHit(to, filter, end);
    });
}

bool NavMesh::endFromHit(const NavHit& hit, const dtQueryFilter& filter, Nearest& out) const {
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    // The hit lies on its polygon, so that is the nearest one, and the route starts at the hit.
    if (hit.polygon != 0 && dtStatusSucceed(mesh_->getTileAndPolyByRef(hit.polygon, &tile, &poly)) &&
        (poly->flags & filter.getIncludeFlags()) != 0 && (poly->flags & filter.getExcludeFlags()) == 0) {
        out.ref = hit.polygon;
        out.point = hit.position;
        out.distance = 0.0f;
        return true;
    }
    return nearestPoly(hit.position, kPathEndSnapDistance, filter, out);
}

void NavMesh::route(const Nearest& start, const Nearest& end, const dtQueryFilter& filter,
                    NavPath& out) const {
    int count = 0;
    dtStatus st = query_->findPath(start.ref, end.ref, &start.point.x, &end.point.x, &filter,
                                   pathPolys_.data(), &count, int(pathPolys_.size()));
    if (dtStatusFailed(st) || count == 0) return;
    bool complete = pathPolys_[std::size_t(count - 1)] == end.ref && !dtStatusDetail(st, DT_PARTIAL_RESULT) &&
                    !dtStatusDetail(st, DT_BUFFER_TOO_SMALL);
    glm::vec3 goal = end.point;
    if (!complete) {
        // The search stopped at the polygon nearest the goal; the route ends at its point nearest it.
        if (dtStatusFailed(query_->closestPointOnPoly(pathPolys_[std::size_t(count - 1)], &end.point.x,
                                                      &goal.x, nullptr)))
            return;
    }
    int corners = 0;
    st = query_->findStraightPath(&start.point.x, &goal.x, pathPolys_.data(), count, straight_.data(),
                                  nullptr, nullptr, &corners, int(straight_.size() / 3));
    if (dtStatusFailed(st) || corners == 0) return;
    out.corners.resize(std::size_t(corners));
    std::memcpy(out.corners.data(), straight_.data(), sizeof(float) * 3 * std::size_t(corners));
    out.polygons.assign(pathPolys_.begin(), pathPolys_.begin() + count);
    out.status = complete ? NavPathStatus::Complete : NavPathStatus::Partial;
}

namespace {

// Within this of a polygon's outline (metres) a point counts as over it: routes run along
// outlines (a straight path beside a kerb follows the polygon edge), and their corners lie on them.
constexpr float kOnOutline = 1e-3f;
// Metres: a triangle whose corners all lie farther than this to one side of a point does not
// hold it. The triangle test itself is exact; the margin keeps this shortcut clear of rounding.
constexpr float kClearOfTriangle = 0.01f;
// Below this twice-area (square metres) a triangle holds nothing, as in Detour's own test.
constexpr float kNoArea = 1e-6f;

using SurfaceTriangle = NavPathCursor::Triangle;

// The test's form of the triangle a, b, c. The heights it gives are, bit for bit, those of
// Detour's dtClosestHeightPointTriangle: the same products and sums in the same order.
SurfaceTriangle surfaceTriangle(const float* a, const float* b, const float* c) {
    SurfaceTriangle t;
    t.x = a[0];
    t.y = a[1];
    t.z = a[2];
    const float cx = c[0] - a[0], cz = c[2] - a[2], bx = b[0] - a[0], bz = b[2] - a[2];
    const float area = cx * bz - cz * bx;
    if (std::abs(area) < kNoArea) return t;
    const float s = area < 0.0f ? -1.0f : 1.0f;
    t.ux = s * bz;
    t.uz = -s * bx;
    t.vx = -s * cz;
    t.vz = s * cx;
    t.area = s * area;
    t.riseU = c[1] - a[1];
    t.riseV = b[1] - a[1];
    return t;
}

// Whether the triangle holds `p` across the ground, with the surface height there in `h`; `u`
// and `v` as NavPathCursor::Triangle says, for the walk to see which edges `p` lies beyond.
inline bool holds(const SurfaceTriangle& t, const glm::vec3& p, float& h, float& u, float& v) {
    const float dx = p.x - t.x, dz = p.z - t.z;
    u = t.ux * dx + t.uz * dz;
    v = t.vx * dx + t.vz * dz;
    if (u >= 0.0f && v >= 0.0f && u + v <= t.area) {
        h = t.y + (t.riseU * u + t.riseV * v) / t.area;
        return true;
    }
    return false;
}

inline const float* corner(const NavPathCursor& c, int i) {
    return i < c.cornerCount ? &c.vertices[std::size_t(c.corners[i]) * 3]
                             : &c.detail[std::size_t(i - c.cornerCount) * 3];
}

void takeTriangle(NavPathCursor& c, int j) {
    const std::uint8_t* t = &c.triangles[j * 4];
    c.current = j;
    c.triangle = surfaceTriangle(corner(c, t[0]), corner(c, t[1]), corner(c, t[2]));
}

// Makes the first of the polygon's surface triangles, in Detour's order, that holds `p` the
// cursor's, with the height there in `h`; false when none does. Triangles lying wholly to one
// side of the point are passed over without the test.
bool firstHolding(NavPathCursor& c, const glm::vec3& p, float& h) {
    const float left = p.x - kClearOfTriangle, right = p.x + kClearOfTriangle;
    const float near = p.z - kClearOfTriangle, far = p.z + kClearOfTriangle;
    for (int j = 0; j < c.triangleCount; ++j) {
        const std::uint8_t* t = &c.triangles[j * 4];
        const float* v[3] = {corner(c, t[0]), corner(c, t[1]), corner(c, t[2])};
        if ((v[0][0] < left && v[1][0] < left && v[2][0] < left) ||
            (v[0][0] > right && v[1][0] > right && v[2][0] > right) ||
            (v[0][2] < near && v[1][2] < near && v[2][2] < near) ||
            (v[0][2] > far && v[1][2] > far && v[2][2] > far))
            continue;
        const SurfaceTriangle tri = surfaceTriangle(v[0], v[1], v[2]);
        float u = 0.0f, w = 0.0f;
        if (holds(tri, p, h, u, w)) {
            c.current = j;
            c.triangle = tri;
            return true;
        }
    }
    return false;
}

enum class Walk { Found, Left, Lost };

// From the cursor's triangle towards `p`, across the edges it shares with the polygon's other
// surface triangles: Found when the cursor's triangle holds `p` (its height in `h`), Left when `p`
// lies beyond the polygon's outline, Lost when the walk does not get there.
Walk walk(NavPathCursor& c, const glm::vec3& p, float& h) {
    for (int step = 0; step <= c.triangleCount; ++step) {
        float u = 0.0f, v = 0.0f;
        if (holds(c.triangle, p, h, u, v)) return Walk::Found;
        const std::uint8_t* t = &c.triangles[c.current * 4];
        // Edge e joins corners e and e + 1: the first lies opposite the third corner, whose
        // weight is u, and the last opposite the second, whose weight is v.
        const bool beyond[3] = {u<0.0f, u + v> c.triangle.area, v < 0.0f};
        int across = -1;
        for (int e = 0; e < 3; ++e) {
            if (!beyond[e]) continue;
            // Polygons are convex: beyond one of their outline's edges is outside them.
            if (dtGetDetailTriEdgeFlags(t[3], e) & DT_DETAIL_EDGE_BOUNDARY) return Walk::Left;
            if (across < 0) across = e;
        }
        if (across < 0) return Walk::Lost;
        const std::uint8_t from = t[across], to = t[(across + 1) % 3];
        int next = -1;
        for (int j = 0; j < c.triangleCount && next < 0; ++j) {
            const std::uint8_t* o = &c.triangles[j * 4];
            if (j != c.current && (o[0] == from || o[1] == from || o[2] == from) &&
                (o[0] == to || o[1] == to || o[2] == to))
                next = j;
        }
        if (next < 0) return Walk::Lost;
        takeTriangle(c, next);
    }
    return Walk::Lost;
}

// Inside or on the outline of the cursor's polygon (a convex one), in x and z.
bool overOutline(const NavPathCursor& c, const glm::vec3& p) {
    bool left = false, right = false;
    const float* a = corner(c, c.cornerCount - 1);
    for (int i = 0; i < c.cornerCount; ++i) {
        const float* b = corner(c, i);
        // How far off the edge from a to b still counts as on it, scaled as `side` is.
        const double dx = b[0] - a[0], dz = b[2] - a[2];
        const float slack = kOnOutline * float(std::sqrt(dx * dx + dz * dz));
        const float side = (b[0] - a[0]) * (p.z - a[2]) - (b[2] - a[2]) * (p.x - a[0]);
        if (side > slack)
            left = true;
        else if (side < -slack)
            right = true;
        if (left && right) return false;
        a = b;
    }
    return true;
}

bool finite(const glm::vec3& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

}  // namespace

bool NavMesh::usePolygon(std::uint32_t ref, NavPathCursor& cursor) const {
    cursor.polygon = 0;
    cursor.current = -1;
    const dtMeshTile* tile = nullptr;
    const dtPoly* poly = nullptr;
    if (dtStatusFailed(mesh_->getTileAndPolyByRef(ref, &tile, &poly)) ||
        poly->getType() != DT_POLYTYPE_GROUND)
        return false;
    const dtPolyDetail& detail = tile->detailMeshes[poly - tile->polys];
    cursor.triangles = &tile->detailTris[std::size_t(detail.triBase) * 4];
    cursor.triangleCount = int(detail.triCount);
    cursor.corners = poly->verts;
    cursor.cornerCount = int(poly->vertCount);
    cursor.vertices = tile->verts;
    cursor.detail = &tile->detailVerts[std::size_t(detail.vertBase) * 3];
    cursor.polygon = ref;
    return true;
}

std::optional<glm::vec3> NavMesh::surfaceNear(NavPathCursor& cursor, glm::vec3 point) const {
    if (!overOutline(cursor, point)) return std::nullopt;
    // Detour's height there, and for a point just outside, that of the polygon's nearest point.
    float h = 0.0f;
    if (dtStatusSucceed(query_->getPolyHeight(cursor.polygon, &point.x, &h)))
        return glm::vec3(point.x, h, point.z);
    glm::vec3 closest;
    if (dtStatusFailed(query_->closestPointOnPoly(cursor.polygon, &point.x, &closest.x, nullptr)))
        return std::nullopt;
    return glm::vec3(point.x, closest.y, point.z);
}

std::optional<glm::vec3> NavMesh::surfaceSearch(const std::vector<std::uint32_t>& polygons, glm::vec3 point,
                                                NavPathCursor& cursor) const {
    const std::size_t n = polygons.size();
    if (cursor.index >= n) cursor.index = 0;
    const std::size_t from = cursor.index;
    float h = 0.0f;
    // Along the path the point most often lies on a neighbour of the last one's triangle, or
    // beyond its polygon and on the next.
    bool left = false;
    if (cursor.current >= 0 && cursor.polygon == polygons[from]) {
        const Walk w = walk(cursor, point, h);
        if (w == Walk::Found) return glm::vec3(point.x, h, point.z);
        left = w == Walk::Left;
    }
    for (std::size_t k = left ? 1 : 0; k < n; ++k) {
        const std::size_t i = (from + k) % n;
        if (cursor.polygon != polygons[i] && !usePolygon(polygons[i], cursor)) continue;
        if (firstHolding(cursor, point, h)) {
            cursor.index = i;
            return glm::vec3(point.x, h, point.z);
        }
    }
    // No triangle holds it: the point is on an outline or in a crack between triangles.
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t i = (from + k) % n;
        if (cursor.polygon != polygons[i] && !usePolygon(polygons[i], cursor)) continue;
        if (auto p = surfaceNear(cursor, point)) {
            cursor.index = i;
            cursor.current = -1;
            return p;
        }
    }
    return std::nullopt;
}

std::optional<glm::vec3> NavMesh::surfaceOnPath(const std::vector<std::uint32_t>& polygons, glm::vec3 point,
                                                NavPathCursor& cursor) const {
    if (!query_ || polygons.empty() || !finite(point)) return std::nullopt;
    return surfaceSearch(polygons, point, cursor);
}

std::size_t NavMesh::surfaceOnPath(const std::vector<std::uint32_t>& polygons, std::span<glm::vec3> points,
                                   NavPathCursor& cursor) const {
    if (!query_ || polygons.empty()) return 0;
    const std::size_t n = polygons.size();
    if (cursor.index >= n) cursor.index = 0;
    // Most points lie on the triangle that held the one before (a point that is not finite
    // never does). A copy of its triangle stays in registers while the heights are written.
    bool current = cursor.current >= 0 && cursor.polygon == polygons[cursor.index];
    SurfaceTriangle triangle = cursor.triangle;
    const std::size_t count = points.size();
    for (std::size_t k = 0; k < count; ++k) {
        const glm::vec3 p = points[k];
        float h = 0.0f, u = 0.0f, v = 0.0f;
        if (current && std::isfinite(p.y) && holds(triangle, p, h, u, v)) {
            points[k].y = h;
            continue;
        }
        if (!finite(p)) return k;
        auto s = surfaceSearch(polygons, p, cursor);
        if (!s) return k;
        points[k] = *s;
        current = cursor.current >= 0 && cursor.polygon == polygons[cursor.index];
        triangle = cursor.triangle;
    }
    return count;
}

int NavMesh::searchNodes() const {
    // A route search gives each polygon one node, so a pool larger than the mesh is never used;
    // the city's 15 000 polygons need under a quarter of the maximum (and clearing it before each
    // search costs as much less). Detour's pool hashes into a quarter of its size: tiny meshes
    // keep a few hundred nodes.
    constexpr int kFewest = 256;
    return std::min(maxSearchNodes_, std::max(polygonCount(), kFewest));
}

int NavMesh::lastSearchNodeCount() const {
    if (!query_ || !query_->getNodePool()) return 0;
    return query_->getNodePool()->getNodeCount();
}

int NavMesh::searchNodePoolSize() const {
    if (!query_ || !query_->getNodePool()) return 0;
    return query_->getNodePool()->getMaxNodes();
}

void NavMesh::setMaxSearchNodes(int nodes) {
    maxSearchNodes_ = std::clamp(nodes, 1, 65535);
    if (query_ && dtStatusFailed(query_->init(mesh_, searchNodes()))) {
        log::error("NavMesh: cannot resize the search to {} nodes", maxSearchNodes_);
    }
}

}  // namespace engine
