#pragma once
// The navigation service: a baked Detour mesh with named areas, answering nearest-point and
// route queries. Without a mesh (nothing loaded, or a load failed) every query answers
// "nothing found"; it never crashes.
//
// Queries share one Detour query object, so a NavMesh is used from one thread at a time (the
// main thread).
#include "engine/navigation/nav_build_settings.h"
#include "engine/navigation/nav_geometry.h"
#include "engine/navigation/nav_mesh_data.h"
#include "engine/navigation/nav_types.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class dtNavMesh;
class dtNavMeshQuery;
class dtQueryFilter;

namespace engine {

class NavMesh {
  public:
    // Polygons one search may visit: Detour's maximum. On the 12 x 12 block grid (1.2 km a side,
    // 7 809 polygons) the corner-to-corner route visits 6 504 over all areas and 1 583 on roads
    // only (bench/nav_path.cpp), so even a search that visits every polygon of the city, as one
    // to an unreachable target does, never runs out. About 2 MB at most: a loaded mesh sizes the
    // pool to its polygon count when that is less.
    static constexpr int kDefaultMaxSearchNodes = 65535;
    // Longest route in polygons.
    static constexpr int kMaxPathPolygons = 8192;
    // findPath puts its two end points on the mesh within this distance (metres).
    static constexpr float kPathEndSnapDistance = 2.0f;

    NavMesh();
    ~NavMesh();
    NavMesh(NavMesh&&) noexcept;
    NavMesh& operator=(NavMesh&&) noexcept;
    NavMesh(const NavMesh&) = delete;
    NavMesh& operator=(const NavMesh&) = delete;

    // Each replaces the current mesh. On failure they log an error starting "NavMesh: ",
    // leave the mesh empty and return false.
    bool load(const std::filesystem::path& path);
    bool loadData(const NavMeshData& data);
    bool buildFromTriangles(const NavGeometry& geometry, const NavBuildSettings& settings = {});
    void clear();

    bool loaded() const { return mesh_ != nullptr; }
    int tileCount() const;
    int polygonCount() const;

    // Area table: index is the position; -1 / 0 for a name no area has.
    const NavAreaTable& areas() const { return areas_; }
    int areaIndex(std::string_view name) const;
    NavAreaMask areaMask(std::string_view name) const { return navAreaBit(areaIndex(name)); }
    float areaCost(int index) const;
    // Changes the cost that route choice gives an area (at least 1). Unknown index: ignored.
    void setAreaCost(int index, float cost);

    // The point of the mesh, restricted to the areas of `mask`, nearest to `point` and no farther
    // than `maxDistance` (straight-line). nullopt when there is none.
    std::optional<NavHit> nearestPoint(glm::vec3 point, float maxDistance,
                                       NavAreaMask mask = kNavAllAreas) const;

    // A route over the areas of `mask`. Both ends are first put on the mesh (within
    // kPathEndSnapDistance); if either cannot be, or there is no mesh, the path is Invalid.
    // When `to` cannot be reached the path is Partial and ends at the reachable point nearest it.
    // The second form reuses `out`'s storage.
    NavPath findPath(glm::vec3 from, glm::vec3 to, NavAreaMask mask = kNavAllAreas) const;
    void findPath(glm::vec3 from, glm::vec3 to, NavAreaMask mask, NavPath& out) const;
    // The same route between two points nearestPoint put on this mesh with the same mask: their
    // polygons are used as they are instead of being looked for again. A hit whose polygon this
    // mesh does not hold, or that the mask leaves out, is put on the mesh as above.
    void findPath(const NavHit& from, const NavHit& to, NavAreaMask mask, NavPath& out) const;

    // The mesh surface straight under (or over) `point` on one of the corridor polygons of a
    // path this mesh found, or nullopt when none of them lies there (a point within a millimetre
    // of an outline counts). The search starts at the cursor's polygon and leaves the cursor at
    // the one found, so points taken in order along the path are answered from one or two
    // polygons: far cheaper than nearestPoint, and the same point wherever the path runs on the
    // surface (on slopes nearestPoint may answer a point to the side instead). Heights are those
    // Detour's own polygon-height query gives: the same triangles and the same arithmetic.
    std::optional<glm::vec3> surfaceOnPath(const std::vector<std::uint32_t>& polygons, glm::vec3 point,
                                           NavPathCursor& cursor) const;
    // The same for a run of points, each answered as above in order: each is moved to its height
    // on the surface. Stops at the first point none of the polygons lies under (leaving it and
    // the rest as they are) and returns how many it answered.
    std::size_t surfaceOnPath(const std::vector<std::uint32_t>& polygons, std::span<glm::vec3> points,
                              NavPathCursor& cursor) const;

    // Polygons the last findPath search touched; used to size the node pool.
    int lastSearchNodeCount() const;
    void setMaxSearchNodes(int nodes);
    // Nodes in the search's pool now (0 without a mesh).
    int searchNodePoolSize() const;

  private:
    struct Nearest;
    bool nearestPoly(glm::vec3 point, float maxDistance, const dtQueryFilter& filter, Nearest& out) const;
    // The end of a route given as a hit: its polygon and the point of it nearest the hit (what
    // nearestPoly finds there), or a fresh search when the polygon is not usable.
    bool endFromHit(const NavHit& hit, const dtQueryFilter& filter, Nearest& out) const;
    void route(const Nearest& start, const Nearest& end, const dtQueryFilter& filter, NavPath& out) const;
    template <class FindEnd>
    void routeBetween(NavAreaMask mask, NavPath& out, const FindEnd& findEnd) const;
    void makeFilter(NavAreaMask mask, dtQueryFilter& filter) const;
    const dtQueryFilter& filterFor(NavAreaMask mask) const;
    bool fail(std::string_view why);
    // The node pool's size: the set maximum, or the polygon count when that is less.
    int searchNodes() const;
    // Points the cursor at the surface of `ref`; false for a reference the mesh does not hold.
    bool usePolygon(std::uint32_t ref, NavPathCursor& cursor) const;
    // The surface under a point that no surface triangle of the cursor's polygon holds but its
    // outline does (within a millimetre), from Detour's own height query.
    std::optional<glm::vec3> surfaceNear(NavPathCursor& cursor, glm::vec3 point) const;
    std::optional<glm::vec3> surfaceSearch(const std::vector<std::uint32_t>& polygons, glm::vec3 point,
                                           NavPathCursor& cursor) const;

    dtNavMesh* mesh_ = nullptr;
    // The query and the scratch lists change with every search; queries are still const
    // because they change nothing a caller can observe.
    dtNavMeshQuery* query_ = nullptr;
    mutable std::vector<std::uint32_t> pathPolys_;
    mutable std::vector<float> straight_;
    NavAreaTable areas_;
    int maxSearchNodes_ = kDefaultMaxSearchNodes;
    // The filter of the last mask asked for; rebuilt when the mask or the area costs change.
    mutable std::unique_ptr<dtQueryFilter> filter_;
    mutable NavAreaMask filterMask_ = 0;
    mutable bool filterReady_ = false;
};

}  // namespace engine
