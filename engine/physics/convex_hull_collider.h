#pragma once
// The convex hull of a point cloud, in the object's local space around center().
#include <vector>

#include "engine/physics/collider.h"

namespace engine {

class ConvexHullCollider final : public Collider {
  public:
    const std::vector<glm::vec3>& points() const { return points_; }
    void setPoints(std::vector<glm::vec3> points);

  private:
    detail::ShapeBuild makeShape(const glm::vec3& scale, bool forDynamicBody) const override;
    float volume(const glm::vec3& scale) const override;
    std::vector<glm::vec3> points_;
};

}  // namespace engine
