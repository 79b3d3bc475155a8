#pragma once
// A capsule around center(): height() is the full length including both caps, along the
// object's local Y unless direction() says otherwise. A height below twice the radius is a sphere.
#include "engine/physics/collider.h"

namespace engine {

class CapsuleCollider final : public Collider {
  public:
    enum class Axis { X = 0, Y = 1, Z = 2 };

    float radius() const { return radius_; }
    void setRadius(float r);
    float height() const { return height_; }
    void setHeight(float h);
    Axis direction() const { return direction_; }
    void setDirection(Axis a);

  private:
    detail::ShapeBuild makeShape(const glm::vec3& scale, bool forDynamicBody) const override;
    float volume(const glm::vec3& scale) const override;
    // Radius and full height after scaling.
    void scaled(const glm::vec3& scale, float& r, float& h) const;
    float radius_ = 0.5f;
    float height_ = 2.0f;
    Axis direction_ = Axis::Y;
};

}  // namespace engine
