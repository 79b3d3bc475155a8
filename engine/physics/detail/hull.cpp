#include "engine/physics/detail/hull.h"

#include "engine/physics/detail/bullet_math.h"

namespace engine::detail {

ShapeBuild makeHull(const std::vector<glm::vec3>& points, const glm::vec3& scale) {
    auto hull = std::make_unique<btConvexHullShape>();
    for (const glm::vec3& p : points) hull->addPoint(toBt(p * scale), false);
    hull->recalcLocalAabb();
    if (points.size() > 16) hull->optimizeConvexHull();
    // Bullet grows hulls by their margin; keep the growth small so the hull stays honest.
    hull->setMargin(0.01f);
    return ShapeBuild::own(std::move(hull));
}

float boxVolume(const std::vector<glm::vec3>& points, const glm::vec3& scale) {
    if (points.empty()) return 0.0f;
    glm::vec3 lo = points[0] * scale, hi = lo;
    for (const glm::vec3& p : points) {
        lo = glm::min(lo, p * scale);
        hi = glm::max(hi, p * scale);
    }
    glm::vec3 e = hi - lo;
    return e.x * e.y * e.z;
}

}  // namespace engine::detail
