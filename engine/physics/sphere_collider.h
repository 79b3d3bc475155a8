#pragma once
// A sphere around center(). A non-uniform scale uses its largest component.
#include "engine/physics/collider.h"

namespace engine {

class SphereCollider final : public Collider {
  public:
    float radius() const { return radius_; }
    void setRadius(float r);

  private:
    detail::ShapeBuild makeShape(const glm::vec3& scale, bool forDynamicBody) const override;
    float volume(const glm::vec3& scale) const override;
    float radius_ = 0.5f;
};

}  // namespace engine
