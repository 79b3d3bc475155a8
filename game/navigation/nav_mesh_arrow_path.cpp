/*
 * Lays a row of spawned arrows along a navigation-mesh route from the player to the target.
 * BuildPath searches and stores the corners, and SpawnArrows fills spawnedArrows from them;
 * onFrame removes arrows the player has come near and lays a new row when the player strays from
 * the corners. BuildPath adds to the row without emptying it, so ClearArrows has to run first when
 * arrows may be present.
 */
#include "game/navigation/nav_mesh_arrow_path.h"

#include <limits>

#include "engine/core/engine.h"
#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/math/math.h"
#include "engine/navigation/nav_mesh.h"
#include "game/navigation/bike_navigation_system.h"

void NavMeshArrowPath::onStart() {
    BuildPath();
}

void NavMeshArrowPath::onActivate() {
    // The first activation is planned by onStart; later ones start the row afresh.
    if (!started()) return;
    ClearArrows();
    BuildPath();
}

void NavMeshArrowPath::onFrame() {
    // Once the last arrow is gone, later frames stop here, so a finished row is not laid again by
    // onFrame.
    if (spawnedArrows.empty()) return;
    engine::SceneObject* p = player.get();
    if (!p) return;
    const glm::vec3 at = p->transform().position();
    // Runs backwards because erasing shifts the later entries down, which would make a forward
    // loop skip one.
    for (size_t i = spawnedArrows.size(); i-- > 0;) {
        engine::SceneObject* arrow = spawnedArrows[i].get();
        // An entry whose object no longer exists falls through and is erased as well.
        if (arrow && glm::distance(at, arrow->transform().position()) >= removeDistance) continue;
        if (arrow) engine().destroy(*arrow);
        spawnedArrows.erase(spawnedArrows.begin() + std::ptrdiff_t(i));
    }
    if (DistanceFromPath(at) > offPathDistance) {
        ClearArrows();
        BuildPath();
    }
}

void NavMeshArrowPath::BuildPath() {
    engine::SceneObject* p = player.get();
    engine::SceneObject* t = target.get();
    if (!p || !t) {
        engine::log::warnOnce(once_, "refs", "NavMeshArrowPath: player or target not assigned on {}",
                              object().name());
        return;
    }
    const engine::NavMesh* mesh = mesh_.get();
    if (!mesh) {
        engine::log::warnOnce(once_, "mesh", "NavMeshArrowPath: no navigation mesh on {}", object().name());
        return;
    }
    ++buildCount_;
    // The sample is used whether it found a point or not: findPath snaps its ends itself.
    glm::vec3 s = p->transform().position();
    if (auto hit = mesh->nearestPoint(s, 5.0f)) s = hit->position;
    mesh->findPath(s, t->transform().position(), engine::kNavAllAreas, navPath);
    // On failure the earlier corners stay and no arrows are laid.
    if (!navPath.found()) return;
    corners = navPath.corners;
    SpawnArrows();
}

void NavMeshArrowPath::SpawnArrows() {
    if (arrowSpacing <= 0.0f) {
        // A row would never reach the end of its first segment.
        engine::log::warnOnce(once_, "spacing",
                              "NavMeshArrowPath: arrowSpacing {} on {} is not positive; no arrows laid",
                              arrowSpacing, object().name());
        return;
    }
    engine::SceneObject* parent = arrowParent.get();
    for (size_t i = 0; i + 1 < corners.size(); ++i) {
        const glm::vec3 a = corners[i], b = corners[i + 1];
        const float len = glm::distance(a, b);
        const glm::vec3 dir = len < 0.00001f ? glm::vec3(0.0f) : (b - a) / len;
        if (len <= 0.0f) continue;
        const glm::quat facing = engine::math::lookRotation(dir, engine::math::worldUp());
        // The count restarts at each corner and leaves out the segment's end. A 5 m segment at a
        // spacing of 2 gets arrows at 0, 2 and 4, and the next segment begins 1 m later with its
        // own first arrow.
        for (float d = 0.0f; d < len; d += arrowSpacing) {
            const glm::vec3 at = a + dir * d + glm::vec3(0.0f, arrowHeight, 0.0f);
            engine::SceneObject* arrow = engine().spawn(arrowTemplate, at, facing, parent);
            if (!arrow) {
                engine::log::warnOnce(once_, "template",
                                      "NavMeshArrowPath: no template '{}' for the arrows of {}",
                                      arrowTemplate, object().name());
                // The remaining arrows use the same template, so the row is given up at the first
                // failure.
                return;
            }
            spawnedArrows.emplace_back(arrow);
        }
    }
}

void NavMeshArrowPath::ClearArrows() {
    for (const auto& a : spawnedArrows)
        if (engine::SceneObject* o = a.get()) engine().destroy(*o);
    spawnedArrows.clear();
}

// Stays infinite with fewer than two corners, which reads as off the path for any finite limit.
float NavMeshArrowPath::DistanceFromPath(const glm::vec3& point) const {
    float best = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i + 1 < corners.size(); ++i)
        best = std::min(best, glm::distance(point, ClosestPointOnLine(corners[i], corners[i + 1], point)));
    return best;
}

glm::vec3 NavMeshArrowPath::ClosestPointOnLine(const glm::vec3& a, const glm::vec3& b, const glm::vec3& p) {
    return BikeNavigationSystem::ClosestPointOnLine(a, b, p);
}

// Entries whose objects are gone are left out, so the result can be shorter than spawnedArrows.
std::vector<engine::SceneObject*> NavMeshArrowPath::arrows() const {
    std::vector<engine::SceneObject*> out;
    for (const auto& a : spawnedArrows)
        if (engine::SceneObject* o = a.get()) out.push_back(o);
    return out;
}
