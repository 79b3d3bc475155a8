#include "game/navigation/bike_navigation_system.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <span>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"
#include "game/bike/velmora_bike_controller.h"
#include "game/contracts/scene_names.h"

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// A spacing of zero or less would never end a segment; points are at least this far apart.
constexpr float kMinPointSpacing = 0.01f;
// Metres: the first search box for the nearest mesh point (see TryGetNearestNavMeshPoint).
constexpr float kNearSearch = 0.15f;

// Matches a substring regardless of case, so "Main_Street_02" counts through "street".
bool namesRoad(const std::string& objectName) {
    std::string lower(objectName);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold for non-ASCII bytes.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const char* word : {"road", "street", "asphalt", "pavement"})
        if (lower.find(word) != std::string::npos) return true;
    return false;
}

}  // namespace

// ---- the mesh --------------------------------------------------------------------------------

void BikeNavigationSystem::setNavMesh(const engine::NavMesh* mesh, const engine::Object& owner) {
    mesh_ = mesh;
    // A weak token: it watches the owner's life without prolonging it.
    meshOwner_ = owner.lifeToken();
    meshOwned_ = true;
    warnings_.clear();  // a mesh that goes away again is reported again
    // Has to come after the three assignments above, since the lookup reads the mesh through
    // navMesh(), which checks the owner.
    lookUpAreaMask();
}

// Use this rather than mesh_ to reach the mesh: the raw pointer is not reset when the owner dies,
// while this turns null as soon as the owner's token expires.
const engine::NavMesh* BikeNavigationSystem::navMesh() const {
    if (meshOwned_ && meshOwner_.expired()) return nullptr;
    return mesh_;
}

void BikeNavigationSystem::lookUpAreaMask() {
    const engine::NavMesh* mesh = navMesh();
    // Recorded even when it is null, so that CalculatePath sees one change when the mesh goes away
    // and does not repeat the lookup at each plan.
    maskMesh_ = mesh;
    if (!mesh) return;
    const int area = mesh->areaIndex(navMeshLayerName);
    if (area >= 0) {
        driveAbleAreaMask = engine::navAreaBit(area);
    } else {
        engine::log::warn("BikeNavigationSystem: NavMesh layer '{}' not found! Using all areas.",
                          navMeshLayerName);
        // With every area allowed, a layer name the mesh does not know still yields routes, though
        // they may leave the roads.
        driveAbleAreaMask = engine::kNavAllAreas;
    }
}

// ---- lifecycle -------------------------------------------------------------------------------

void BikeNavigationSystem::onCreate() {
    engine::LineRenderer* line = getComponent<engine::LineRenderer>();
    if (!line) {
        engine::log::info("BikeNavigationSystem: no LineRenderer on '{}'; adding one", object().name());
        line = &object().addComponent<engine::LineRenderer>();
    }
    lineRenderer = line;
    line->clear();
    line->startWidth = roadWidth;
    line->endWidth = roadWidth;
    line->numCornerVertices = 4;
    line->numCapVertices = 2;
    line->textureMode = engine::LineTextureMode::Stretch;
    // The ribbon lies flat on the road: the strip runs across this object's forward axis, so
    // forward points up.
    line->alignment = engine::LineAlignment::TransformZ;
    // The second argument is the up hint. It has to differ from the forward direction, which is
    // already world up here, so world Z is used.
    transform().setRotation(engine::math::lookRotation(kUp, glm::vec3(0.0f, 0.0f, 1.0f)));
    // If no mesh has been handed over yet this changes nothing in the mask; setNavMesh looks it up
    // again.
    lookUpAreaMask();
}

// Both last positions are recorded before the first plan, so onFrame measures movement from where
// the scene starts and not from the origin, even if that plan fails.
void BikeNavigationSystem::onStart() {
    refreshBike();
    if (engine::SceneObject* bike = bikeTransform.get()) lastBikePosition = bike->transform().position();
    if (engine::SceneObject* target = targetTransform.get())
        lastTargetPosition = target->transform().position();
    CalculatePath();
}

void BikeNavigationSystem::onFrame() {
    const float dt = engine().time().deltaTime;
    if (!bikeUsable()) {
        // Waiting for a bike: look for one at every check.
        checkTimer += dt;
        // The timer is shared with the movement check below. The two uses do not add up in one
        // frame, because a frame without a usable bike returns before reaching the second.
        if (checkTimer >= checkInterval) {
            checkTimer = 0.0f;
            if (refreshBike()) {
                lastBikePosition = bikeTransform->transform().position();
                CalculatePath();
                return;
            }
        }
    }
    engine::SceneObject* bike = bikeUsable() ? bikeTransform.get() : nullptr;
    engine::SceneObject* target = targetTransform.get();
    if (!bike || !target) {
        // With freezeWhenOffNavMesh set, the ribbon stays as last drawn while the bike or the
        // target is missing.
        if (!freezeWhenOffNavMesh) clearLine();
        return;
    }
    const glm::vec3 targetPosition = target->transform().position();
    // Tested on each frame, ahead of the interval. CalculatePath moves lastTargetPosition on
    // success alone, so after a failed plan this condition still holds and the next frame tries
    // again.
    if (glm::distance(targetPosition, lastTargetPosition) > 1.0f) {
        CalculatePath();
        return;
    }
    checkTimer += dt;
    if (checkTimer < checkInterval) return;
    checkTimer = 0.0f;
    const glm::vec3 bikePosition = bike->transform().position();
    // Measured from the last accepted position, not the last check, so slow riding adds up. With a
    // threshold of 0.5, moving 0.3 m per check is ignored the first time and accepted the second,
    // at 0.6 m.
    if (glm::distance(bikePosition, lastBikePosition) <= minMovementThreshold) return;
    lastBikePosition = bikePosition;
    // Without a planned route, cachedPathCorners may hold an earlier route that no longer applies,
    // so it must not be drawn from.
    if (!pathCalculated) return;
    if (IsBikeFarFromPath())
        CalculatePath();
    else
        UpdatePathFromCurrentPosition();
}

// ---- operations ------------------------------------------------------------------------------

void BikeNavigationSystem::SetTarget(engine::SceneObject* target) {
    // A null target makes CalculatePath return at once with the cached route kept; ClearTarget is
    // the call that drops it.
    targetTransform = target;
    CalculatePath();
}

void BikeNavigationSystem::SetTarget(const glm::vec3& position) {
    // A position gets a target object of its own, so a scene object that was the target is never
    // moved.
    engine::SceneObject* own = ownTarget_.get();
    // Made once and then moved by later calls, so repeated positions do not fill the scene with
    // target objects.
    if (!own) {
        own = &engine().create(names::kNavigationTarget);
        ownTarget_ = own;
    }
    own->transform().setPosition(position);
    targetTransform = own;
    CalculatePath();
}

void BikeNavigationSystem::ClearTarget() {
    targetTransform = nullptr;
    cachedPathCorners.clear();
    cachedCorridor_.clear();
    // Otherwise a later plan with an end off the mesh could bring back the ribbon of the forgotten
    // target through the freeze branch.
    lastValidRoadSurfacePoints.clear();
    pathCalculated = false;
    clearLine();
}

// Without a bike or a target nothing changes. A complete route replaces the cached one and is
// drawn at once; a failure either redraws the last good ribbon or clears the line and marks the
// route as not calculated.
void BikeNavigationSystem::CalculatePath() {
    // The mask holds area bits of one particular mesh, so it is looked up again when that mesh has
    // been replaced or its owner has gone.
    if (mesh_ && maskMesh_ != navMesh()) lookUpAreaMask();
    engine::SceneObject* bike = bikeUsable() ? bikeTransform.get() : nullptr;
    engine::SceneObject* target = targetTransform.get();
    if (!bike || !target) return;
    const engine::NavMesh* mesh = navMesh();
    if (!mesh)
        engine::log::warnOnce(warnings_, "mesh",
                              "BikeNavigationSystem: no navigation mesh on '{}'; no route can be planned",
                              object().name());
    // With no mesh both samples come back empty, which keeps the search below from using a null
    // mesh.
    const std::optional<engine::NavHit> s = nearestHit(bike->transform().position());
    const std::optional<engine::NavHit> t = nearestHit(target->transform().position());
    if (!s || !t) {
        // Freezing covers an end that is off the mesh, not a search that fails. pathCalculated
        // keeps its value, so a route cached earlier goes on being followed as the bike moves.
        if (freezeWhenOffNavMesh && lastValidRoadSurfacePoints.size() > 1) {
            drawPoints(lastValidRoadSurfacePoints, &lastValidOnMesh_);
            return;
        }
    } else {
        ++planCount_;
        mesh->findPath(*s, *t, driveAbleAreaMask, navPath);
        // A partial route is refused, since it would stop short of the target, and a single corner
        // has no segment to draw.
        if (navPath.status == engine::NavPathStatus::Complete && navPath.corners.size() > 1) {
            // navPath is only scratch for the next search.
            cachedPathCorners.swap(navPath.corners);
            // The corridor is a list of polygons of this mesh and belongs to the corners just
            // swapped in; corridorMesh_ is set with it so that later lookups can tell whether it
            // still applies.
            cachedCorridor_.swap(navPath.polygons);
            corridorMesh_ = mesh;
            lastTargetPosition = target->transform().position();
            pathCalculated = true;
            UpdatePathFromCurrentPosition();
            return;
        }
    }
    // The old corners and corridor stay in memory here. Clearing pathCalculated is what stops
    // onFrame from drawing them.
    clearLine();
    pathCalculated = false;
}

// On failure the point is set to the origin, so test the result before using it.
bool BikeNavigationSystem::TryGetNearestNavMeshPoint(const glm::vec3& position, glm::vec3& point) const {
    const std::optional<engine::NavHit> hit = nearestHit(position);
    point = hit ? hit->position : glm::vec3(0.0f);
    return hit.has_value();
}

std::optional<engine::NavHit> BikeNavigationSystem::nearestHit(const glm::vec3& position) const {
    const engine::NavMesh* mesh = navMesh();
    if (!mesh) return std::nullopt;
    // A point on or just over the mesh has its nearest mesh point close by; a small search box
    // finds the same point far faster, and the full radius is searched only when it finds none.
    auto hit = navSampleRadius > kNearSearch ? mesh->nearestPoint(position, kNearSearch, driveAbleAreaMask)
                                             : std::optional<engine::NavHit>();
    // Also the first search when navSampleRadius is 0.15 m or less, as the small box would then
    // save nothing.
    if (!hit) hit = mesh->nearestPoint(position, navSampleRadius, driveAbleAreaMask);
    return hit;
}

glm::vec3 BikeNavigationSystem::GetRoadSurfacePosition(const glm::vec3& position) const {
    bool onMesh = false;
    return surfacePoint(position, onMesh);
}

std::optional<glm::vec3> roadHitBelow(engine::Engine& engine, const glm::vec3& position, float distance,
                                      engine::LayerMask mask) {
    // An empty mask hits nothing, so the ray is not cast at all.
    if (mask == 0) return std::nullopt;
    auto* world = engine.system<engine::PhysicsWorld>();
    if (!world) return std::nullopt;
    // The distance counts from the raised start: with 10 m the ray ends 5 m below the position.
    auto hit = world->raycast(position + kUp * 5.0f, -kUp, distance, mask);
    // One hit is judged. If its object is not named as a road, whatever lies beneath it is not
    // tried.
    if (hit && hit->collider && namesRoad(hit->collider->object().name())) return hit->point;
    return std::nullopt;
}

std::optional<glm::vec3> BikeNavigationSystem::roadHit(const glm::vec3& position) const {
    return roadHitBelow(engine(), position, surfaceRaycastDistance, roadLayerMask);
}

// Tries the road ray, then the nearest mesh point, and at last returns the position unchanged.
// onMesh is true for the mesh sample alone; after a road hit it stays false, so clippedWidth still
// tests that point's edges.
glm::vec3 BikeNavigationSystem::surfacePoint(const glm::vec3& position, bool& onMesh) const {
    onMesh = false;
    if (auto road = roadHit(position)) return *road;
    glm::vec3 sampled;
    if (TryGetNearestNavMeshPoint(position, sampled)) {
        onMesh = true;
        return sampled;
    }
    return position;
}

glm::vec3 BikeNavigationSystem::surfacePointOnRoute(const glm::vec3& position, engine::NavPathCursor& cursor,
                                                    bool& onMesh) const {
    const engine::NavMesh* mesh = navMesh();
    // The cached polygon numbers mean something on corridorMesh_ alone, so with any other mesh the
    // point takes the ordinary search.
    if (!mesh || mesh != corridorMesh_ || cachedCorridor_.empty()) return surfacePoint(position, onMesh);
    onMesh = false;
    if (auto road = roadHit(position)) return *road;
    // The corridor's polygons are drivable (the route was planned on the drivable areas), and a
    // point between two corners lies over one of them.
    if (auto p = mesh->surfaceOnPath(cachedCorridor_, position, cursor)) {
        onMesh = true;
        return *p;
    }
    return surfacePoint(position, onMesh);
}

glm::vec3 BikeNavigationSystem::ClosestPointOnLine(const glm::vec3& a, const glm::vec3& b,
                                                   const glm::vec3& p) {
    const glm::vec3 ab = b - a;
    const float lengthSquared = glm::dot(ab, ab);
    // Two equal ends have no direction, and dividing by the zero length below would give NaN.
    if (lengthSquared <= 0.0f) return a;
    // The clamp keeps the result between the ends. From (0,0,0) to (10,0,0), a point at (4,0,3)
    // gives 40 / 100 = 0.4 and so (4,0,0); a point at x = -2 gives -0.2, clamped to 0, which is
    // the start.
    const float t = std::clamp(glm::dot(p - a, ab) / lengthSquared, 0.0f, 1.0f);
    return a + ab * t;
}

// Takes the smallest distance to any segment of the cached route. A missing bike or a route of
// fewer than two corners counts as far. Height is part of the distance.
bool BikeNavigationSystem::IsBikeFarFromPath() const {
    if (cachedPathCorners.size() < 2) return true;
    engine::SceneObject* bike = bikeTransform.get();
    if (!bike) return true;
    const glm::vec3 b = bike->transform().position();
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < cachedPathCorners.size(); ++i)
        best = std::min(
            best, glm::distance(b, ClosestPointOnLine(cachedPathCorners[i], cachedPathCorners[i + 1], b)));
    return best > pathDeviationThreshold;
}

void BikeNavigationSystem::placeOnSurface(std::size_t first, engine::NavPathCursor& cursor, bool corridor) {
    std::vector<glm::vec3>& points = roadSurfacePoints;
    // Points a corridor run places are mesh samples; every other point from `first` on is set below.
    roadSurfaceOnMesh_.resize(first);
    // The cut to `first` followed by this growth sets each later flag to 1, where a single resize
    // would keep stale flags.
    roadSurfaceOnMesh_.resize(points.size(), std::uint8_t(1));
    const engine::NavMesh* mesh = navMesh();
    for (std::size_t i = first; i < points.size(); ++i) {
        bool onMesh = false;
        if (corridor) {
            const std::size_t placed =
                mesh->surfaceOnPath(cachedCorridor_, std::span<glm::vec3>(points).subspan(i), cursor);
            // The call fills points until one falls off the corridor. If 6 of 10 are placed, i
            // becomes 6, that point is searched for on its own, and the next run starts at 7.
            i += placed;
            if (i == points.size()) return;
            // Off the corridor: the nearest-point search.
            points[i] = surfacePoint(points[i], onMesh);
        } else {
            points[i] = surfacePointOnRoute(points[i], cursor, onMesh);
        }
        roadSurfaceOnMesh_[i] = onMesh;
    }
}

void BikeNavigationSystem::UpdatePathFromCurrentPosition() {
    if (cachedPathCorners.size() < 2) {
        clearLine();
        return;
    }
    engine::SceneObject* bike = bikeTransform.get();
    if (!bike) return;
    ++rebuildCount_;
    const glm::vec3 b = bike->transform().position();
    const std::vector<glm::vec3>& c = cachedPathCorners;

    size_t k = 0;
    glm::vec3 q = c[0];
    float best = std::numeric_limits<float>::max();
    for (size_t i = 0; i + 1 < c.size(); ++i) {
        const glm::vec3 p = ClosestPointOnLine(c[i], c[i + 1], b);
        const float d = glm::distance(b, p);
        if (d < best) {
            best = d;
            k = i;
            q = p;
        }
    }

    const engine::NavMesh* mesh = navMesh();
    const bool corridor = roadLayerMask == 0 && mesh && mesh == corridorMesh_ && !cachedCorridor_.empty();
    const float spacing = std::max(pointSpacing, kMinPointSpacing);
    engine::NavPathCursor cursor;
    roadSurfacePoints.assign(1, q);
    roadSurfaceOnMesh_.clear();
    placeOnSurface(0, cursor, corridor);
    float run = 0.0f;
    for (size_t j = k; j + 1 < c.size() && run < maxLookaheadDistance; ++j) {
        const glm::vec3 start = j == k ? q : c[j];
        const glm::vec3 end = c[j + 1];
        const int n = int(std::ceil(glm::distance(start, end) / spacing));
        if (n < 1) continue;
        // The points of a segment are put on the surface a run at a time. A step is at least as
        // long as it is across the ground, so a run holds no more points than the rest of the
        // lookahead takes (two more for rounding); points past the lookahead are dropped.
        const float across = std::hypot(end.x - start.x, end.z - start.z) / float(n);
        int m = 1;
        while (m <= n && run < maxLookaheadDistance) {
            int count = n - m + 1;
            if (across > 0.0f)
                count = int(std::min(float(count), (maxLookaheadDistance - run) / across + 2.0f));
            const std::size_t first = roadSurfacePoints.size();
            roadSurfacePoints.resize(first + std::size_t(count));
            glm::vec3* out = roadSurfacePoints.data() + first;
            for (int i = 0; i < count; ++i)
                out[i] = start + (end - start) * (float(m + i) / float(n));  // m + i <= n: at most 1
            placeOnSurface(first, cursor, corridor);
            std::size_t kept = first;
            for (; kept < roadSurfacePoints.size() && run < maxLookaheadDistance; ++kept)
                run += glm::distance(roadSurfacePoints[kept - 1], roadSurfacePoints[kept]);
            roadSurfacePoints.resize(kept);
            roadSurfaceOnMesh_.resize(kept);
            m += count;
        }
    }

    if (roadSurfacePoints.size() < 2) {
        clearLine();
        return;
    }
    ribbonReachesEnd_ = run < maxLookaheadDistance;
    drawPoints(roadSurfacePoints, &roadSurfaceOnMesh_);
    // roadSurfacePoints is refilled from scratch at the next rebuild.
    lastValidRoadSurfacePoints.swap(roadSurfacePoints);
    lastValidOnMesh_.swap(roadSurfaceOnMesh_);
}

void BikeNavigationSystem::ApplyLinePositions(const std::vector<glm::vec3>& points) {
    ribbonReachesEnd_ = false;
    if (points.size() > 1)
        drawPoints(points, nullptr);
    else
        clearLine();
}

// Passes no flags, so the edges are sampled at each point until the lower bound is reached.
float BikeNavigationSystem::CalculateClippedWidth(const std::vector<glm::vec3>& points,
                                                  float desiredWidth) const {
    return clippedWidth(points, nullptr, desiredWidth);
}

float BikeNavigationSystem::clippedWidth(const std::vector<glm::vec3>& points,
                                         const std::vector<std::uint8_t>* onMesh, float desiredWidth) const {
    if (points.size() <= 1) return desiredWidth;
    // Every point on the drivable area: none narrows the ribbon (see below).
    if (onMesh && onMesh->size() >= points.size() && desiredWidth * 0.5f <= navSampleRadius &&
        std::find(onMesh->begin(), onMesh->begin() + std::ptrdiff_t(points.size()), 0) ==
            onMesh->begin() + std::ptrdiff_t(points.size()))
        return desiredWidth < minRoadWidth ? minRoadWidth : desiredWidth;
    float w = desiredWidth;
    float h = w * 0.5f;
    const size_t last = points.size() - 1;
    for (size_t i = 0; i < points.size(); ++i) {
        // A point that is itself on the drivable area is a mesh point within h of both edges, so
        // with h inside the sample radius both samples find one: nothing to ask the mesh.
        if (onMesh && i < onMesh->size() && (*onMesh)[i] && h <= navSampleRadius) continue;
        // At an inner point the two directions are normalized before they are added, so the longer
        // step does not outweigh the other and the side vector splits the bend evenly.
        glm::vec3 dir;
        if (i == 0)
            dir = points[1] - points[0];
        else if (i == last)
            dir = points[i] - points[i - 1];
        else
            dir = engine::math::normalize(points[i + 1] - points[i]) +
                  engine::math::normalize(points[i] - points[i - 1]);
        dir = engine::math::normalize(dir);
        const glm::vec3 side = engine::math::normalize(glm::cross(kUp, dir));
        // An edge fails when no drivable mesh lies within navSampleRadius of it. Each failing
        // point takes a fifth off the width for the whole ribbon, and later points are tested at
        // the reduced width: from 8 it goes 6.4, 5.12, 4.1 and so on, reaching a minimum of 2 at
        // the seventh failure.
        if (!sampleSucceeds(points[i] + side * h) || !sampleSucceeds(points[i] - side * h)) {
            w = std::max(w * 0.8f, minRoadWidth);
            h = w * 0.5f;
            // Once at the lower bound every later failure leaves it there.
            if (w == minRoadWidth) break;
        }
    }
    return w < minRoadWidth ? minRoadWidth : std::min(w, desiredWidth);
}

const engine::OperationTable& BikeNavigationSystem::operations() const {
    using N = BikeNavigationSystem;
    // Built at the first call and shared by all instances.
    static const engine::OperationTable t =
        engine::OperationTable::of<N>()
            .add("CalculatePath", &N::CalculatePath)
            .add("UpdatePathFromCurrentPosition", &N::UpdatePathFromCurrentPosition)
            .add("ClearTarget", &N::ClearTarget);
    return t;
}

// ---- helpers ---------------------------------------------------------------------------------

bool BikeNavigationSystem::bikeUsable() const {
    engine::SceneObject* bike = bikeTransform.get();
    return bike && bike->activeInHierarchy();
}

// True means a bike was newly taken up, which onFrame answers with a plan. False covers both a
// bike that was already usable and a search that found none.
bool BikeNavigationSystem::refreshBike() {
    if (bikeUsable()) return false;
    auto* controller = engine().findObjectOfType<VelmoraBikeController>();
    if (!controller) return false;
    bikeTransform = &controller->object();
    return true;
}

void BikeNavigationSystem::clearLine() {
    if (engine::LineRenderer* line = lineRenderer.get()) line->clear();
    shownPoints_.clear();
    placeTurnArrows();
}

void BikeNavigationSystem::drawPoints(const std::vector<glm::vec3>& points,
                                      const std::vector<std::uint8_t>* onMesh) {
    float w = roadWidth;
    if (shapeRibbon) {
        shownPoints_ = shapeRibbon(points, ribbonReachesEnd_);
    } else {
        if (clipWidthToDriveAble) w = std::max(minRoadWidth, clippedWidth(points, onMesh, roadWidth));
        shownPoints_ = points;
    }
    shownWidth_ = w;
    placeTurnArrows();
    engine::LineRenderer* line = lineRenderer.get();
    if (!line) return;
    std::vector<glm::vec3> raised(shownPoints_);
    for (glm::vec3& p : raised) p.y += pathHeightOffset;
    line->setPositions(std::move(raised));
    line->startWidth = w;
    line->endWidth = w;
}

void BikeNavigationSystem::showArrows(bool shown) {
    arrowsShown_ = shown;
    for (const auto& l : arrowLines_)
        if (l) l->setEnabled(shown);
}

void BikeNavigationSystem::placeTurnArrows() {
    arrows_.clear();
    nextTurn_.reset();
    const std::vector<glm::vec3>& p = shownPoints_;
    const std::size_t n = p.size();
    if (n >= 3 && turnArrowCount > 0) {
        // Distance along the path, and each step's level heading (a step with no length takes the
        // one before it).
        std::vector<float> at(n, 0.0f);
        std::vector<glm::vec3> heading(n - 1, glm::vec3(0.0f));
        for (std::size_t i = 0; i + 1 < n; ++i) {
            glm::vec3 d = p[i + 1] - p[i];
            d.y = 0.0f;
            const float len = glm::length(d);
            at[i + 1] = at[i] + len;
            heading[i] = len > 1e-4f ? d / len : (i > 0 ? heading[i - 1] : glm::vec3(0.0f));
        }
        const float turnCos = std::cos(glm::radians(turnAngleDegrees));
        // The turn begins where the heading first leaves the approach's by a few degrees.
        const float startCos = std::cos(glm::radians(6.0f));
        const float settledCos = std::cos(glm::radians(2.0f));
        // The first arrow stands this far before the turn, and none within a metre of the rider:
        // a turn the rider is already in is passed over for the one after it.
        constexpr float kFirstArrow = 3.0f, kClearOfRider = 1.0f;
        std::optional<std::size_t> turn;
        const float bendCos = std::cos(glm::radians(0.5f));
        for (std::size_t i = 0; i + 1 < n - 1 && !turn; ++i) {
            // Along a straight every step has the same heading, so a turn seen from one of its
            // points is seen from the last of them: the window is looked along only where the
            // next step bends.
            if (i > 0 && glm::dot(heading[i], heading[i + 1]) >= bendCos) continue;
            for (std::size_t j = i + 1; j < n - 1 && at[j] - at[i] <= turnWindow; ++j)
                if (glm::dot(heading[i], heading[j]) < turnCos) {
                    std::size_t m = i + 1;
                    while (m < j && glm::dot(heading[i], heading[m]) >= startCos) ++m;
                    if (at[m] - kFirstArrow >= kClearOfRider) {
                        turn = m;
                    } else {
                        // On past this turn: to where the heading stops changing.
                        std::size_t e = j;
                        while (e + 1 < n - 1 && glm::dot(heading[e], heading[e + 1]) < settledCos) ++e;
                        i = e;
                    }
                    break;
                }
        }
        if (turn) {
            nextTurn_ = p[*turn];
            auto pointAt = [&](float s) {
                s = std::clamp(s, 0.0f, at[n - 1]);
                std::size_t k = 0;
                while (k + 2 < n && at[k + 1] < s) ++k;
                const float span = at[k + 1] - at[k];
                return span > 0.0f ? p[k] + (p[k + 1] - p[k]) * ((s - at[k]) / span) : p[k];
            };
            // Arrows point from where they stand to a point past the turn: the way to go.
            const glm::vec3 past = pointAt(at[*turn] + turnWindow * 0.75f);
            for (int k = 0; k < turnArrowCount; ++k) {
                const float s = at[*turn] - kFirstArrow - turnArrowSpacing * float(k);
                if (s < kClearOfRider) break;  // not under or behind the rider
                const glm::vec3 where = pointAt(s);
                glm::vec3 dir = past - where;
                dir.y = 0.0f;
                if (glm::length(dir) < 1e-3f) continue;
                arrows_.push_back({where, glm::normalize(dir)});
            }
        }
    }

    // The drawing: a flat chevron for each arrow, a little above the ribbon.
    if (!lineRenderer) return;
    while (arrowLines_.size() < arrows_.size()) {
        engine::SceneObject& o = engine().create("TurnArrow", &object());
        auto& line = o.addComponent<engine::LineRenderer>();
        line.setSharedMaterial(
            engine::Material::create(engine::Shader::Transparent, turnArrowColour, "Mission/RouteArrow"));
        line.castShadows = false;
        line.alignment = engine::LineAlignment::TransformZ;
        line.numCornerVertices = 2;
        line.startWidth = line.endWidth = turnArrowSize * 0.22f;
        line.setEnabled(arrowsShown_);
        arrowLines_.emplace_back(&line);
    }
    for (std::size_t k = 0; k < arrowLines_.size(); ++k) {
        engine::LineRenderer* line = arrowLines_[k].get();
        if (!line) continue;
        if (k >= arrows_.size()) {
            line->clear();
            continue;
        }
        const TurnArrow& a = arrows_[k];
        const glm::vec3 side = glm::cross(kUp, a.direction) * (turnArrowSize * 0.5f);
        glm::vec3 tip = a.position + a.direction * (turnArrowSize * 0.5f);
        glm::vec3 back = a.position - a.direction * (turnArrowSize * 0.5f);
        tip.y = back.y = a.position.y + pathHeightOffset + 0.03f;
        line->setPositions({back + side, tip, back - side});
    }
}

bool BikeNavigationSystem::sampleSucceeds(const glm::vec3& position) const {
    glm::vec3 unused;
    return TryGetNearestNavMeshPoint(position, unused);
}
