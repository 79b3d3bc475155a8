/*
 * Plans a route between two scene points on the navigation mesh, keeps its corners, and turns the
 * part still ahead into closely spaced points on the road for a line renderer.
 * CalculateAndDrawPath fills the corner cache and UpdatePathFromCurrentPosition only reads it, so
 * a redraw costs no new plan. onFrame chooses between the two from the target's movement, a timer
 * and the distance to the cached route. A failed plan clears the line and turns pathCalculated
 * off, which also stops the timed redraws.
 */
#include "game/navigation/nav_mesh_path_visualizer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/navigation/nav_mesh.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/render/line_renderer.h"
#include "game/navigation/bike_navigation_system.h"

namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};
// A spacing of zero or less would never end a segment.
constexpr float kMinPointSpacing = 0.01f;

}  // namespace

// Reuses the object's line renderer or adds one, then empties it so that no earlier positions show
// before the first plan.
void NavMeshPathVisualizer::onCreate() {
    line = getComponent<engine::LineRenderer>();
    if (!line) line = &object().addComponent<engine::LineRenderer>();
    clearLine();
}

void NavMeshPathVisualizer::onStart() {
    if (!currentPoint || !targetPoint) {
        engine::log::warn("NavMeshPathVisualizer: Current point or target point not assigned!");
        setEnabled(false);
        return;
    }
    CalculateAndDrawPath();
}

void NavMeshPathVisualizer::onFrame() {
    engine::SceneObject* current = currentPoint.get();
    engine::SceneObject* target = targetPoint.get();
    if (!current || !target) {
        clearLine();
        return;
    }
    // The comparison is with the target's place at the last successful plan, so slow drift adds
    // up: three moves of 0.4 in one direction give 1.2 and cause a new plan.
    if (glm::distance(target->transform().position(), lastTargetPos) > 1.0f) {
        CalculateAndDrawPath();
        return;
    }
    checkTimer += engine().time().deltaTime;
    if (checkTimer < checkInterval) return;
    // The timer restarts from zero and drops the remainder: with an interval of 0.2 and frames of
    // 0.06 the check runs on the fourth frame, at 0.24.
    checkTimer = 0.0f;
    if (!pathCalculated) return;
    if (IsCurrentPointFarFromPath())
        CalculateAndDrawPath();
    else
        UpdatePathFromCurrentPosition();
}

// Returns the zero vector when there is no mesh or nothing within navSampleRadius;
// CalculateAndDrawPath relies on that value to recognise a failure.
glm::vec3 NavMeshPathVisualizer::GetNearestNavMeshPoint(const glm::vec3& position) const {
    const engine::NavMesh* mesh = mesh_.get();
    if (!mesh) return glm::vec3(0.0f);
    if (auto hit = mesh->nearestPoint(position, navSampleRadius)) return hit->position;
    return glm::vec3(0.0f);
}

void NavMeshPathVisualizer::CalculateAndDrawPath() {
    engine::SceneObject* current = currentPoint.get();
    engine::SceneObject* target = targetPoint.get();
    if (!current || !target) return;
    const glm::vec3 s = GetNearestNavMeshPoint(current->transform().position());
    const glm::vec3 t = GetNearestNavMeshPoint(target->transform().position());
    // A point snapped exactly to the origin reads as a failed snap.
    const bool snapped = glm::dot(s, s) >= 1e-10f && glm::dot(t, t) >= 1e-10f;
    if (const engine::NavMesh* mesh = mesh_.get(); mesh && snapped) {
        ++planCount_;
        mesh->findPath(s, t, engine::kNavAllAreas, navPath);
        // Only a route that reaches the target is accepted, and it needs two corners to form a
        // segment.
        if (navPath.status == engine::NavPathStatus::Complete && navPath.corners.size() > 1) {
            cachedPathCorners = navPath.corners;
            // Keeps the target's own position, not the snapped one, because onFrame compares it
            // with the unsnapped position.
            lastTargetPos = target->transform().position();
            pathCalculated = true;
            UpdatePathFromCurrentPosition();
            return;
        }
    }
    clearLine();
    pathCalculated = false;
}

// Takes the smallest distance to any cached segment, height included. Without a usable route or a
// current point it answers true, which asks for a new plan.
bool NavMeshPathVisualizer::IsCurrentPointFarFromPath() const {
    if (cachedPathCorners.size() < 2) return true;
    engine::SceneObject* current = currentPoint.get();
    if (!current) return true;
    const glm::vec3 p = current->transform().position();
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 1 < cachedPathCorners.size(); ++i)
        best = std::min(
            best, glm::distance(p, ClosestPointOnLine(cachedPathCorners[i], cachedPathCorners[i + 1], p)));
    return best > offPathDistance;
}

// Tries the road below first, then the nearest mesh point, and finally returns the position
// unchanged, so a caller gets a point in every case.
glm::vec3 NavMeshPathVisualizer::GetRoadSurfacePosition(const glm::vec3& position) const {
    if (auto road = roadHitBelow(engine(), position, surfaceRaycastDistance, roadLayerMask)) return *road;
    if (const engine::NavMesh* mesh = mesh_.get())
        if (auto hit = mesh->nearestPoint(position, navSampleRadius)) return hit->position;
    return position;
}

void NavMeshPathVisualizer::UpdatePathFromCurrentPosition() {
    engine::LineRenderer* l = line.get();
    engine::SceneObject* current = currentPoint.get();
    if (cachedPathCorners.size() < 2 || !current) {
        clearLine();
        return;
    }
    roadSurfacePoints.clear();
    const glm::vec3 b = current->transform().position();
    size_t k = 0;
    glm::vec3 q = cachedPathCorners[0];
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 1 < cachedPathCorners.size(); ++i) {
        const glm::vec3 c = ClosestPointOnLine(cachedPathCorners[i], cachedPathCorners[i + 1], b);
        const float d = glm::distance(b, c);
        // The strict comparison keeps the earlier segment when two are equally near.
        if (d < best) {
            best = d;
            k = i;
            q = c;
        }
    }
    roadSurfacePoints.push_back(GetRoadSurfacePosition(q));
    const float spacing = std::max(pointSpacing, kMinPointSpacing);
    for (size_t j = k; j + 1 < cachedPathCorners.size(); ++j) {
        // The first segment starts at the nearest point, so the part of the route already passed
        // is left out.
        const glm::vec3 start = j == k ? q : cachedPathCorners[j];
        const glm::vec3 end = cachedPathCorners[j + 1];
        // Rounding up keeps steps no longer than the spacing and ends exactly on the corner: a
        // length of 2.5 with spacing 1 gives 3 steps of about 0.83. A segment of zero length gives
        // n = 0, so the loop is skipped and nothing is divided by zero.
        const int n = int(std::ceil(glm::distance(start, end) / spacing));
        for (int m = 1; m <= n; ++m)
            roadSurfacePoints.push_back(
                GetRoadSurfacePosition(start + (end - start) * std::clamp(float(m) / float(n), 0.0f, 1.0f)));
    }
    // Only the starting point is left once the nearest point is the route's last corner, and one
    // point makes no line.
    if (roadSurfacePoints.size() < 2) {
        clearLine();
        return;
    }
    if (!l) return;
    ++drawCount_;
    // The height offset goes on a copy, so roadSurfacePoints keeps the true surface positions.
    std::vector<glm::vec3> shown(roadSurfacePoints);
    for (glm::vec3& p : shown) p.y += lineHeightOffset;
    l->setPositions(std::move(shown));
}

glm::vec3 NavMeshPathVisualizer::ClosestPointOnLine(const glm::vec3& a, const glm::vec3& b,
                                                    const glm::vec3& p) {
    return BikeNavigationSystem::ClosestPointOnLine(a, b, p);
}

void NavMeshPathVisualizer::clearLine() {
    if (engine::LineRenderer* l = line.get()) l->clear();
}
