/*
 * Passes a stored point list to the shared hull helpers for both shape and volume.
 */
#include "engine/physics/convex_hull_collider.h"

#include "engine/core/scene_object.h"
#include "engine/log/log.h"
#include "engine/physics/detail/hull.h"

namespace engine {

void ConvexHullCollider::setPoints(std::vector<glm::vec3> points) {
    points_ = std::move(points);
    shapeChanged();
}

detail::ShapeBuild ConvexHullCollider::makeShape(const glm::vec3& scale, bool) const {
    if (points_.size() < 4) {
        log::warn("ConvexHullCollider: '{}' has {} points, a hull needs at least 4", object().name(),
                  points_.size());
        return {};
    }
    return detail::makeHull(points_, scale);
}

float ConvexHullCollider::volume(const glm::vec3& scale) const {
    // This is the volume of the scaled points' bounding box, not of the hull: a tetrahedron with
    // three unit edges along the axes gives 1, not 1/6.
    return detail::boxVolume(points_, scale);
}

}  // namespace engine
